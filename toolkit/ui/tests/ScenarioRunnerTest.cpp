#include "DemoForm.h"
#include "UiFixture.h"

#include "toolkit/ui/ScenarioRunner.h"

#include <fstream>
#include <sstream>

#ifndef PQV_SCENARIO_DOC
#error "PQV_SCENARIO_DOC names docs/scenarios.md"
#endif

namespace pqv::ui::test {
namespace {

// A fresh application with the demo form shown, and a runner over it.
class ScenarioTest : public UiFixture {
protected:
    DemoForm& demo = shownForm<DemoForm>("frmDemo");
    ScenarioRunner runner { app, backend };

    ScenarioResult run(const std::string& text) { return runner.run(ScenarioScript::parse(text, "exemplo")); }
};

struct Example {
    int firstLine = 0; // line of the opening fence in the document
    int failsAt = 0;   // 0: the example must pass
    std::string text;
};

std::vector<Example> documentedExamples() {
    std::ifstream in(PQV_SCENARIO_DOC);
    EXPECT_TRUE(in) << PQV_SCENARIO_DOC;
    std::vector<Example> examples;
    std::string line;
    int number = 0;
    Example* open = nullptr;
    while (std::getline(in, line)) {
        ++number;
        if (!open && line.rfind("```scenario", 0) == 0) {
            examples.push_back({ number, 0, {} });
            open = &examples.back();
            auto at = line.find("fails-at=");
            if (at != std::string::npos)
                open->failsAt = std::stoi(line.substr(at + 9));
        } else if (open && line.rfind("```", 0) == 0) {
            open = nullptr;
        } else if (open) {
            open->text += line + "\n";
        }
    }
    return examples;
}

TEST(DocumentedScenarios, EveryExampleOfTheDocumentRunsAsItSays) {
    auto examples = documentedExamples();
    ASSERT_GE(examples.size(), 5u);
    int failing = 0;
    for (const auto& example : examples) {
        HeadlessBackend backend;
        Application app(backend);
        auto& demo = app.createForm<DemoForm>("frmDemo");
        app.dispatch([&] { demo.show(); });
        ScenarioRunner runner(app, backend);
        ScenarioResult result = runner.run(ScenarioScript::parse(example.text, "exemplo"));
        if (example.failsAt == 0) {
            EXPECT_TRUE(result.passed) << "example at line " << example.firstLine << ":\n" << result.message;
        } else {
            ++failing;
            EXPECT_FALSE(result.passed) << "example at line " << example.firstLine;
            EXPECT_EQ(result.line, example.failsAt) << result.message;
            EXPECT_EQ(result.message, "exemplo:3: expect text lblStatus \"Item\"\n"
                                      "  esperado: text \"Item\" em lblStatus\n"
                                      "  visto: \"Nada\"");
        }
    }
    EXPECT_EQ(failing, 1);
}

TEST_F(ScenarioTest, FailuresNameTheLineWithWhatWasExpectedAndSeen) {
    struct Case {
        const char* what;
        std::string script;
        int line;
        std::string expected;
        std::string seen;
    };
    const std::vector<Case> cases {
        { "wrong text", "type medCdFilial \"0002\"\nexpect text medCdFilial \"0001\"\n", 2,
          "text \"0001\" em medCdFilial", "\"0002\"" },
        { "unknown component", "# nada\n\nclick sbtInexistente\n", 3, "um componente sbtInexistente",
          "nenhum componente com esse nome nos formulários abertos" },
        { "wrong kind of component", "cell lblStatus 1 1\n", 1, "uma grade lblStatus",
          "um componente de outro tipo" },
        { "question left unanswered", "click sbtApagar\nclick sbtFiltro\n", 2,
          "uma resposta (answer) à caixa \"Deseja apagar a avaliação?\" com os botões \"&Item posicionado\" "
          "\"&Todos itens\" \"&Cancelar\"",
          "outro passo" },
        { "answer without a box", "answer \"OK\"\n", 1, "uma caixa de mensagem aberta para responder",
          "nenhuma caixa aberta" },
        { "button the box lacks", "click sbtApagar\nanswer \"Sim\"\n", 2, "um botão \"Sim\"",
          "os botões \"&Item posicionado\" \"&Todos itens\" \"&Cancelar\"" },
        { "dialog left open", "click sbtFiltro\nclick chbFechada\n", 2,
          "que o diálogo \"Filtro\" fosse fechado", "o fim do cenário com ele aberto" },
        { "unexpected error box", "focus medCdFilial\nclear medCdFilial\nfocus edtBusca\nfocus edtBusca\n", 3,
          "nenhuma mensagem de erro", "a mensagem de erro \"Filial deve ser informada.\"" },
        { "message of another kind", "click sbtApagar\nexpect message error \"Deseja apagar a avaliação?\"\n",
          2, "a mensagem error \"Deseja apagar a avaliação?\"",
          "a mensagem confirmation \"Deseja apagar a avaliação?\"" },
        { "no message expected", "click sbtApagar\ndismiss\nclick sbtApagar\ndismiss\nexpect no message\n", 5,
          "nenhuma mensagem", "a mensagem \"Deseja apagar a avaliação?\"" },
        { "focus elsewhere", "focus edtBusca\nexpect focus medCdFilial\n", 2, "o foco em medCdFilial",
          "o foco em edtBusca" },
        { "row out of the grid", "expect cell dbgPesquisa 1 1 \"x\"\n", 1, "a linha 1 em dbgPesquisa",
          "0 linhas" },
        { "disabled page", "expect enabled tshPesquisa\n", 1, "tshPesquisa enabled", "tshPesquisa disabled" },
        { "unknown step", "dance sbtFiltro\n", 1,
          "um passo conhecido (click, focus, type, clear, key, menu, tab, cell, pick, navigate, close, "
          "expect, "
          "answer, dismiss)",
          "um passo escrito de outra forma" },
        { "bad key", "key Ctrl+Nada\n", 1, "uma tecla como Down, Tab, Enter, Ctrl+L, Shift+Tab, F9",
          "um passo escrito de outra forma" },
        { "a box left unchecked", "click sbtFiltro\nclick sbtConfirma\nexpect no more messages\n", 3,
          "nenhuma outra mensagem", "a mensagem information \"Filtro aplicado.\"" },
        { "focus that must not be there", "focus edtBusca\nexpect not focus edtBusca\n", 2,
          "o foco fora de edtBusca", "o foco em edtBusca" },
        { "form that must not be open", "click sbtFiltro\nexpect not form frmFiltroDemo\n", 2,
          "nenhum formulário frmFiltroDemo aberto", "o formulário frmFiltroDemo aberto" },
        { "control that must be hidden", "expect not visible edtBusca\n", 1, "edtBusca escondido",
          "edtBusca à vista" },
        { "busy animation that did not run", "click sbtApagar\ndismiss\nexpect busy\n", 3,
          "a animação de espera mostrada durante o passo anterior", "nenhuma animação" },
        { "busy animation that ran", "key Ctrl+L\nclick sbtConfirma\nexpect not busy\n", 3,
          "nenhuma animação de espera durante o passo anterior", "a animação mostrada" },
        { "column title", "expect title dbgPesquisa 1 \"Cód.\"\n", 1,
          "o título \"Cód.\" da coluna 1 de dbgPesquisa", "\"Código\"" },
        { "column width", "expect width dbgPesquisa Avaliação 100\n", 1,
          "a largura 100 da coluna Avaliação de dbgPesquisa", "120" },
        { "editing option", "expect editing dbgPesquisa off\n", 1, "a edição na grade dbgPesquisa off",
          "on" },
        { "window state", "expect window frmDemo maximized\n", 1, "a janela frmDemo maximized", "normal" },
        { "save without a dialog", "save \"respostas\"\n", 1, "um diálogo de salvar arquivo aberto",
          "nenhum diálogo aberto" },
        { "save dialog left unanswered", "click sbtExportar\nclick sbtFiltro\n", 2,
          "uma resposta (save ou dismiss) ao diálogo \"Exportar respostas\"", "outro passo" },
        { "save dialog open at the end", "click sbtExportar\n", 1,
          "uma resposta (save ou dismiss) ao diálogo \"Exportar respostas\"", "o fim do cenário" },
        { "file type the dialog lacks", "click sbtExportar\nsave \"respostas\" \"PDF\"\n", 2,
          "o tipo de arquivo \"PDF\"",
          "os tipos \"Pasta de trabalho do Excel (*.xlsx)\" \"CSV separado por ponto e vírgula (*.csv)\"" },
        { "another save dialog", "click sbtExportar\nexpect save-dialog \"Salvar\"\ndismiss\n", 2,
          "o diálogo de salvar \"Salvar\"", "o diálogo de salvar \"Exportar respostas\"" },
        { "another proposed name",
          "click sbtExportar\ndismiss\nexpect save-dialog \"Exportar respostas\" \"r\"\n", 3,
          "o nome proposto \"r\"", "o nome proposto \"respostas.xlsx\"" },
        { "other file types", "click sbtExportar\nexpect filters \"Todos (*)\"\n", 2,
          "os tipos de arquivo \"Todos (*)\"",
          "os tipos \"Pasta de trabalho do Excel (*.xlsx)\" \"CSV separado por ponto e vírgula (*.csv)\"" },
        { "no save dialog shown", "click sbtApagar\ndismiss\nexpect save-dialog \"Exportar respostas\"\n", 3,
          "um diálogo de salvar arquivo aberto ou mostrado pelo passo anterior", "nenhum" },
    };
    for (const auto& c : cases) {
        HeadlessBackend caseBackend;
        Application caseApp(caseBackend);
        auto& form = caseApp.createForm<DemoForm>("frmDemo");
        caseApp.dispatch([&] { form.show(); });
        ScenarioRunner caseRunner(caseApp, caseBackend);
        ScenarioResult result = caseRunner.run(ScenarioScript::parse(c.script, "exemplo"));
        EXPECT_FALSE(result.passed) << c.what;
        EXPECT_EQ(result.line, c.line) << c.what << "\n" << result.message;
        const ScenarioScript parsed = ScenarioScript::parse(c.script);
        std::string lineText;
        for (const auto& l : parsed.lines())
            if (l.number == c.line)
                lineText = l.text;
        EXPECT_EQ(result.message, "exemplo:" + std::to_string(c.line) + ": " + lineText +
                                      "\n  esperado: " + c.expected + "\n  visto: " + c.seen)
            << c.what;
    }
}

TEST_F(ScenarioTest, AScenarioThatPassesReportsTheStepsItRan) {
    ScenarioResult result =
        run("click sbtApagar\nanswer \"Item posicionado\"\nexpect text lblStatus \"Item\"\n");
    EXPECT_TRUE(result.passed) << result.message;
    EXPECT_EQ(result.stepsRun, 3);
    EXPECT_EQ(demo.lblStatus.caption(), "Item");
}

TEST_F(ScenarioTest, HostStepsAndExpectationsReadTheirWordsAndFailByLine) {
    std::vector<std::string> opened;
    runner.addStep("open",
                   [&](ScenarioRunner&, const ScenarioLine& line) { opened.push_back(line.words.at(1)); });
    runner.addExpectation("calls", [](ScenarioRunner& r, const ScenarioLine& line) {
        if (line.words.at(2) != "GetOrca")
            r.fail("a chamada " + line.words.at(2), "a chamada GetOrca");
    });
    ScenarioResult result = run("open PQV31400\nexpect calls GetOrca\nexpect calls SetPesqSatisf\n");
    EXPECT_EQ(opened, std::vector<std::string> { "PQV31400" });
    EXPECT_FALSE(result.passed);
    EXPECT_EQ(result.line, 3);
    EXPECT_EQ(result.message, "exemplo:3: expect calls SetPesqSatisf\n  esperado: a chamada SetPesqSatisf\n"
                              "  visto: a chamada GetOrca");
}

TEST_F(ScenarioTest, AFailureInsideADialogUnwindsItAndLeavesTheApplicationUsable) {
    ScenarioResult result = run("click sbtFiltro\nexpect checked chbFechada\n");
    EXPECT_FALSE(result.passed);
    EXPECT_EQ(result.line, 2);
    EXPECT_EQ(app.modalForm(), nullptr);
    EXPECT_EQ(app.dispatchDepth(), 0);
    EXPECT_TRUE(run("click sbtApagar\nanswer \"Cancelar\"\nexpect text lblStatus \"Nada\"\n").passed);
}

TEST(ScenarioScriptTest, WordsQuotesEscapesAndComments) {
    auto script = ScenarioScript::parse(
        "  type dre \"a \\\"b\\\"\\n\" # comentário\n\n# só comentário\nkey Down\r\n", "x.txt");
    ASSERT_EQ(script.lines().size(), 2u);
    EXPECT_EQ(script.lines()[0].number, 1);
    EXPECT_EQ(script.lines()[0].words, (std::vector<std::string> { "type", "dre", "a \"b\"\n" }));
    EXPECT_EQ(script.lines()[1].number, 4);
    EXPECT_EQ(script.lines()[1].text, "key Down");
    EXPECT_THROW(ScenarioScript::parse("type x \"sem fim\n", "x.txt"), std::invalid_argument);
    EXPECT_THROW(ScenarioScript::parse("type x \"\\q\"\n", "x.txt"), std::invalid_argument);
}

} // namespace
} // namespace pqv::ui::test
