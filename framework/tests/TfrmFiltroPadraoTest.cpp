/*
 * Drives a filter dialog through the UI test backend and checks how named sets of filter options
 * are saved, loaded, replaced and refused. A test hands runDialog the steps to run inside the
 * modal dialog; before a step clicks a button that opens the options dialog, it queues the answer
 * for it. The test dialog's trace records which of its save and load handlers ran to the end. The
 * operator in the Morvane context and the default path in FilterOptionStore are shared state, so
 * the fixture sets both and resets them afterwards.
 */
#include "framework/TfrmFiltroPadrao.h"
#include "framework/FilterOptionStore.h"
#include "framework/Morvane.h"
#include "framework/TfrmOpcoesFiltro.h"

#include "FrameworkUiFixture.h"
#include "toolkit/ui/ModalResult.h"

#include <filesystem>
#include <unistd.h>

namespace pqv::framework {
namespace {

// A filter dialog that keeps three list texts in its options, as the survey's filter dialog does.
class TfrmFiltroTeste : public TfrmFiltroPadrao {
public:
    TfrmFiltroTeste() { setCaption("Filtro de teste"); }

    // The texts go into the options before the base handler runs, because that handler does the
    // saving. The trace entry comes last, so it appears only when the base call returns normally;
    // ACancelledSaveWritesNothing relies on that.
    void btfSaveOpcClick(ui::Control& sender) override {
        options().setValue("stCliente", stCliente);
        options().setValue("stEvento", stEvento);
        options().setValue("stServico", stServico);
        TfrmFiltroPadrao::btfSaveOpcClick(sender);
        trace.push_back("saved");
    }
    // The reverse order of the save: the base handler runs first, and only then are the texts
    // copied out. If it leaves by an exception, the lists keep their old texts and nothing is
    // traced.
    void btfLoadOpcClick(ui::Control& sender) override {
        TfrmFiltroPadrao::btfLoadOpcClick(sender);
        stCliente = options().value("stCliente");
        stServico = options().value("stServico");
        stEvento = options().value("stEvento");
        trace.push_back("loaded");
    }

    std::string stCliente, stServico, stEvento;
    std::vector<std::string> trace;
};

class FilterDialogTest : public test::FrameworkUiFixture {
protected:
    FilterDialogTest() {
        optionsFile = (std::filesystem::path(testing::TempDir()) /
                       ("pqv-filter-dialog-" + std::to_string(getpid()) + ".ini"))
                          .string();
        FilterOptionStore::setDefaultPath(optionsFile);
        for (const char* code : { "OPER01", "OPER02" })
            std::filesystem::remove(FilterOptionStore::operatorPath(code));
        HostContext context;
        context.operatorCode = "OPER01";
        Morvane::setContext(context);
    }
    // The files are removed while the default path is still the test's own, so that operatorPath
    // is asked under the same path as in the constructor.
    ~FilterDialogTest() override {
        for (const char* code : { "OPER01", "OPER02" })
            std::filesystem::remove(FilterOptionStore::operatorPath(code));
        FilterOptionStore::setDefaultPath("");
        Morvane::setContext(HostContext {});
    }

    // Shows the dialog modally; `steps` run inside it. Returns the outcome.
    int runDialog(std::function<void(TfrmFiltroTeste&)> steps) {
        // The steps are copied into the queued handler, which must be in place before showModal
        // opens the dialog. The cast is unchecked, so the form that takes this handler has to be
        // the test dialog.
        backend.queueModal([steps](ui::Form& form) { steps(static_cast<TfrmFiltroTeste&>(form)); });
        int outcome = 0;
        app.dispatch([&] { outcome = dialog.showModal(); });
        return outcome;
    }

    // Names the set in the save dialog, or chooses it in the load dialog.
    void answerSave(const std::string& name) {
        backend.queueModal([this, name](ui::Form& form) {
            auto& options = static_cast<TfrmOpcoesFiltro&>(form);
            user.type(options.edtNome, name);
            user.click(options.btnOk);
        });
    }
    void answerLoad(int index) {
        backend.queueModal([this, index](ui::Form& form) {
            auto& options = static_cast<TfrmOpcoesFiltro&>(form);
            // The index counts from 1 while grid rows count from 0, so answerLoad(1) picks row 0,
            // the first set.
            user.selectCell(options.dbgOpcoes, index - 1, 0);
            user.click(options.btnOk);
        });
    }

    std::string optionsFile;
    TfrmFiltroTeste& dialog = app.createForm<TfrmFiltroTeste>("frmFiltroTeste");
};

TEST_F(FilterDialogTest, HasItsCommandsAndConfirmOrCancelGiveTheOutcome) {
    for (const char* name : { "grbFiltroPadrao", "panComandos", "sbtConfirma", "sbtCancel", "btfSaveOpc",
                              "btfLoadOpc", "msgPadrao" })
        EXPECT_NE(dialog.findComponent(name), nullptr) << name;
    EXPECT_EQ(runDialog([&](TfrmFiltroTeste& d) { user.click(d.sbtConfirma); }), ui::ModalResult::Ok);
    EXPECT_EQ(runDialog([&](TfrmFiltroTeste& d) { user.click(d.sbtCancel); }), ui::ModalResult::Cancel);
}

TEST_F(FilterDialogTest, TheListsSurviveASaveAndALoadAndAnEmptyListStaysEmpty) {
    runDialog([&](TfrmFiltroTeste& d) {
        d.stCliente = "0001,0002";
        d.stServico = "";
        d.stEvento = "01";
        answerSave("Minhas listas");
        user.click(d.btfSaveOpc);

        // Each list gets a value unlike the saved one, so a load that skipped a list would show.
        // The service list was saved empty, so the load must replace "5" with an empty text.
        d.stCliente = "9999";
        d.stServico = "5";
        d.stEvento = "";
        answerLoad(1);
        user.click(d.btfLoadOpc);
        user.click(d.sbtCancel);
    });
    EXPECT_EQ(dialog.stCliente, "0001,0002");
    EXPECT_EQ(dialog.stServico, "");
    EXPECT_EQ(dialog.stEvento, "01");
    EXPECT_EQ(dialog.trace, (std::vector<std::string> { "saved", "loaded" }));
    EXPECT_TRUE(backend.messages().empty());
}

TEST_F(FilterDialogTest, SetsAreTheOperatorsOwn) {
    runDialog([&](TfrmFiltroTeste& d) {
        d.stCliente = "0001";
        answerSave("Do operador 1");
        user.click(d.btfSaveOpc);
        // The operator changes while the dialog stays open, so the load has to go by the operator
        // at the click. No dialog answer is queued, since a message is expected when OPER02 has no
        // sets.
        HostContext context;
        context.operatorCode = "OPER02";
        Morvane::setContext(context);
        user.click(d.btfLoadOpc);
        user.click(d.sbtCancel);
    });
    EXPECT_EQ(messageTexts(), (std::vector<std::string> { "Não há opções salvas." }));
    EXPECT_EQ(dialog.trace, (std::vector<std::string> { "saved" }))
        << "nothing ran after a load that loaded nothing";
}

TEST_F(FilterDialogTest, ACancelledSaveWritesNothing) {
    runDialog([&](TfrmFiltroTeste& d) {
        d.stCliente = "0001";
        backend.queueModal(
            [&](ui::Form& form) { user.click(static_cast<TfrmOpcoesFiltro&>(form).btnCancelar); });
        user.click(d.btfSaveOpc);
        user.click(d.sbtCancel);
    });
    EXPECT_FALSE(std::filesystem::exists(FilterOptionStore::operatorPath("OPER01")));
    EXPECT_TRUE(dialog.trace.empty());
}

TEST_F(FilterDialogTest, SavingUnderASavedNameAsksBeforeReplacing) {
    runDialog([&](TfrmFiltroTeste& d) {
        d.stCliente = "0001";
        answerSave("Lista");
        user.click(d.btfSaveOpc);

        d.stCliente = "0002";
        backend.queueModal([&](ui::Form& form) {
            auto& options = static_cast<TfrmOpcoesFiltro&>(form);
            user.selectCell(options.dbgOpcoes, 0, 0);
            EXPECT_EQ(options.edtNome.text(), "Lista");
            // The first click is answered with a refusal and must leave the dialog open; the
            // second is accepted. That is why the same question is expected twice in the message
            // list.
            backend.queueAnswer("Não");
            user.click(options.btnOk);
            EXPECT_TRUE(options.visible()) << "a refused replacement keeps the question open";
            backend.queueAnswer("Sim");
            user.click(options.btnOk);
        });
        user.click(d.btfSaveOpc);

        d.stCliente = "";
        answerLoad(1);
        user.click(d.btfLoadOpc);
        user.click(d.sbtCancel);
    });
    EXPECT_EQ(messageTexts(), (std::vector<std::string> { "Substituir as opções \"Lista\"?",
                                                          "Substituir as opções \"Lista\"?" }));
    EXPECT_EQ(dialog.stCliente, "0002");
}

TEST_F(FilterDialogTest, ABlankNameIsRefusedInTheQuestion) {
    runDialog([&](TfrmFiltroTeste& d) {
        backend.queueModal([&](ui::Form& form) {
            auto& options = static_cast<TfrmOpcoesFiltro&>(form);
            user.type(options.edtNome, "   ");
            user.click(options.btnOk);
            EXPECT_TRUE(options.visible());
            // The refused name leaves the dialog open, so it has to be cancelled before the outer
            // steps can go on.
            user.click(options.btnCancelar);
        });
        user.click(d.btfSaveOpc);
        user.click(d.sbtCancel);
    });
    EXPECT_EQ(messageTexts(), (std::vector<std::string> { "Informe o nome das opções." }));
}

} // namespace
} // namespace pqv::framework
