// The saved options of the filter dialog: the three lists, saved per operator and loaded back.
#include "FilterDialogFixture.h"

#include "framework/FilterOptionStore.h"
#include "framework/Morvane.h"
#include "framework/TfrmOpcoesFiltro.h"
#include "toolkit/ui/ModalResult.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace pqv::filter::test {
namespace {

// These tests drive the filter dialog through a fake user and check that its three lists survive a
// save and a load through the operator's option file. The fixture points the process-wide store
// path at a folder of its own and logs in OPER01, so the dialog, the helpers and the expectations
// all reach the same file. Modal answers are queued first and used up when a click opens the
// options dialog. One test round-trips two sets, the other gives the dialog files it must refuse.
class FilterSavedOptions : public FilterDialogFixture {
protected:
    FilterSavedOptions() {
        // The process id and test name keep parallel runs apart.
        folder = std::filesystem::path(testing::TempDir()) /
                 ("pqv-filter-options-" + std::to_string(getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        // Must come before a dialog opens a store; otherwise the tests would read and write the
        // user's own configuration file.
        framework::FilterOptionStore::setDefaultPath((folder / "opcoes-filtro.ini").string());
        framework::HostContext context;
        context.operatorCode = "OPER01";
        framework::Morvane::setContext(context);
        filtro = surveyDefaults();
    }
    ~FilterSavedOptions() override {
        std::filesystem::remove_all(folder);
        // Path and context belong to the whole process and would otherwise carry over into later
        // tests.
        framework::FilterOptionStore::setDefaultPath("");
        framework::Morvane::setContext(framework::HostContext {});
    }

    std::string operatorFile() const { return framework::FilterOptionStore::operatorPath("OPER01"); }
    std::string fileText() const {
        std::ifstream file(operatorFile());
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // The constructor leaves no folder, so it is created here. The temporary stream closes at the
    // end of its statement, so the text is on file before the dialog reads it.
    void writeFile(const std::string& text) {
        std::filesystem::create_directories(folder);
        std::ofstream(operatorFile()) << text;
    }

    void answerSave(const std::string& name) {
        // Captures the name by value, because the answer runs after this function has returned.
        backend.queueModal([this, name](ui::Form& form) {
            auto& options = static_cast<framework::TfrmOpcoesFiltro&>(form);
            user.type(options.edtNome, name);
            user.click(options.btnOk);
        });
    }
    // The index counts from 1 in the order the sets were first saved: 1 selects grid row 0,
    // "Casamentos" in the first test.
    void answerLoad(int index) {
        backend.queueModal([this, index](ui::Form& form) {
            auto& options = static_cast<framework::TfrmOpcoesFiltro&>(form);
            user.selectCell(options.dbgOpcoes, index - 1, 0);
            user.click(options.btnOk);
        });
    }

    std::filesystem::path folder;
};

TEST_F(FilterSavedOptions, EachListComesBackIntoItsOwnCriterionAndAnEmptyListStaysEmpty) {
    runDialog([&](TfrmFiltroPesqSatisf& d) {
        unit.stCliente = "111.222.333-44";
        unit.stServico = "001,002";
        unit.stEvento = "";
        answerSave("Casamentos");
        user.click(d.btfSaveOpc);

        unit.stCliente = "";
        unit.stServico = "003";
        // A value left over from the second set, so that loading the first has to empty stEvento;
        // an empty option is not stored, and skipping the missing name would leave "09".
        unit.stEvento = "09";
        answerSave("Outras");
        user.click(d.btfSaveOpc);

        answerLoad(1);
        user.click(d.btfLoadOpc);
        EXPECT_EQ(unit.stCliente, "111.222.333-44");
        EXPECT_EQ(unit.stServico, "001,002");
        EXPECT_EQ(unit.stEvento, "");

        answerLoad(2);
        user.click(d.btfLoadOpc);
        EXPECT_EQ(unit.stCliente, "");
        EXPECT_EQ(unit.stServico, "003");
        EXPECT_EQ(unit.stEvento, "09");

        user.click(d.rbtLEvento);
        user.click(d.sbtConfirma);
    });
    EXPECT_TRUE(messageTexts().empty());
    EXPECT_EQ(filtro.Evento.Lista, "09");
    EXPECT_FALSE(filtro.Evento.Todos);
    EXPECT_NE(fileText().find(
                  "[OPER01|frmFiltroPesqSatisf|Casamentos]\nstCliente=111.222.333-44\nstServico=001,002\n"),
              std::string::npos)
        << fileText();
}

TEST_F(FilterSavedOptions, ADamagedOrForeignFileIsSaidAndChangesNoCriterion) {
    // In turn: a line without "=" after a good section, a well-formed set of another operator, and
    // binary data. The last needs its length of 16, since the text would otherwise end at the
    // first zero byte, after 8.
    const std::string damaged[] = {
        "[OPER01|frmFiltroPesqSatisf|x]\nstCliente=1\nnão é uma opção\n",
        "[OPER02|frmFiltroPesqSatisf|x]\nstCliente=1\n",
        std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
    };
    for (const std::string& text : damaged) {
        // Messages are counted per file, so those of the previous round must go.
        backend.clearMessages();
        writeFile(text);
        filtro.Cliente = { true, "keep" };
        filtro.Evento = { true, "01" };
        int outcome = runDialog([&](TfrmFiltroPesqSatisf& d) {
            // No modal answer is queued in this test: the error has to come without the options
            // dialog needing one.
            user.click(d.btfLoadOpc);
            EXPECT_EQ(unit.stCliente, "keep");
            EXPECT_EQ(unit.stEvento, "01");
            user.click(d.btfSaveOpc); // nothing is written over it
            user.click(d.rbtLCliente);
            user.click(d.sbtConfirma);
        });
        // One error from the load and one from the save.
        ASSERT_EQ(backend.messages().size(), 2u);
        for (const auto& message : backend.messages()) {
            EXPECT_EQ(message.kind, ui::MessageKind::Error);
            EXPECT_NE(message.text.find("O arquivo de opções \"" + operatorFile() + "\""), std::string::npos)
                << message.text;
        }
        EXPECT_EQ(outcome, ui::ModalResult::Ok) << "the dialog goes on";
        EXPECT_EQ(filtro.Cliente.Lista, "keep");
        EXPECT_EQ(fileText(), text);
    }
}

} // namespace
} // namespace pqv::filter::test
