// The branch panel on the survey screen: checking the code against the local branch table, the lookup,
// what entering and leaving the panel do, and the form's first activation.
#include "survey/tests/SurveyScreenFixture.h"

#include "framework/TfrmBtnPesquisa.h"
#include "toolkit/ui/Key.h"

using namespace pqv;
using framework::Procurar::boPrimVez;
using module::Filtro;

namespace {

// Drives the real survey form through a simulated user and checks the focus, the texts, the
// messages and the requests that reached the recorded server.
class BranchPanel : public testsupport::SurveyScreen {
protected:
    // Leaves the code field, and with it the panel, for the quote grid, as a click into the grid does.
    void leavePanel() { user.focus(form->dbgPadrao); }
    // Replaces the code field's text as the user would.
    void typeCode(const std::string& code) {
        // Entering the field already drops the branch data, before a key is pressed.
        user.focus(form->medCdFilial);
        run([&] { form->medCdFilial.selectAll(); });
        // Removes the old code first, so an empty argument leaves the field blank, as the test of
        // the missing code needs.
        user.pressKey(ui::Key::Delete);
        if (!code.empty())
            user.typeText(code);
    }
    bool focused(const ui::Control& control) const { return form->activeControl() == &control; }
};

} // namespace

// With a branch the host does not fix, the activation only fills the boxes and sets the focus: no
// dialog opens and no request goes out.
TEST_F(BranchPanel, FirstActivationTakesTheHostsBranchAndWaitsInTheCodeField) {
    open();
    EXPECT_EQ(form->medCdFilial.text(), "0001");
    EXPECT_EQ(form->edtNmFilial.text(), "Matriz - São Paulo");
    EXPECT_TRUE(focused(form->medCdFilial));
    EXPECT_FALSE(boPrimVez);
    EXPECT_TRUE(recorder->calls().empty());
    EXPECT_EQ(filterDialogsQueued, 0);
    // No filter until the panel is left: the filter command stays off.
    EXPECT_FALSE(form->sbtFiltro.enabled());
    EXPECT_FALSE(form->mnuFiltrar.enabled());
    EXPECT_FALSE(form->tshPesquisa.enabled());
    EXPECT_TRUE(form->medCdFilial.enabled());
    // FormActivate repaints before it looks at the pending flag. At least one is asked for, since
    // other steps may repaint too.
    EXPECT_GE(backend.repaintCount(), 1);
}

TEST_F(BranchPanel, TypingEmptiesTheNameAndLeavingWithAShortCodeShowsTheStoredCodeAndItsName) {
    open();
    typeCode("2");
    // Checked before the panel is left, because the check on exit fills the name again.
    EXPECT_EQ(form->edtNmFilial.text(), "");
    // The answer has to be queued before the step that opens the dialog. A count of zero
    // afterwards shows that it was used.
    confirmFilterNext();
    leavePanel();
    ASSERT_TRUE(errors().empty()) << errors().front().text;
    EXPECT_EQ(form->medCdFilial.text(), "0002");
    EXPECT_EQ(form->edtNmFilial.text(), "Filial Campinas");
    EXPECT_EQ(filterDialogsQueued, 0);
    EXPECT_EQ(Filtro().CdFilial, "0002");
    ASSERT_FALSE(recorder->calls().empty());
    EXPECT_EQ(recorder->calls().front().method, "GetOrca");
    // The request carries the padded code, not the "2" that was typed.
    EXPECT_EQ(recorder->calls().front().arguments.at(0), rpc::Variant("0002"));
    // The filtering recomputed the commands.
    EXPECT_TRUE(form->sbtFiltro.enabled());
    EXPECT_TRUE(focused(form->dbgPadrao));
}

TEST_F(BranchPanel, AnEmptyOrUnknownCodeIsRefusedWithItsMessageAndChangesNothing) {
    struct Case {
        const char* typed;
        const char* message;
    };
    // The first case fails before the query runs. The second is looked up as "0099" and finds no
    // row.
    const Case cases[] = {
        { "", "Filial deve ser informada." },
        { "99", "Filial não cadastrada." },
    };
    open();
    // Neither the host's branch nor a typed one, so any write to the filter's branch by a refused
    // code would show.
    Filtro().CdFilial = "0003";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        typeCode(c.typed);
        // Leaves only this case's messages, so that the count of one below also proves the panel's
        // exit added none.
        backend.clearMessages();
        leavePanel();
        ASSERT_EQ(backend.messages().size(), 1u);
        EXPECT_EQ(backend.messages().front().kind, ui::MessageKind::Error);
        EXPECT_EQ(backend.messages().front().text, c.message);
        EXPECT_TRUE(focused(form->medCdFilial));
        EXPECT_EQ(form->edtNmFilial.text(), "");
        EXPECT_EQ(Filtro().CdFilial, "0003");
        EXPECT_TRUE(recorder->calls().empty());
        EXPECT_FALSE(form->sbtFiltro.enabled());
    }
    // The screen stays usable: a known code passes.
    typeCode("1");
    // Queued only now, as the refused codes above open no dialog.
    confirmFilterNext();
    leavePanel();
    EXPECT_EQ(form->edtNmFilial.text(), "Matriz - São Paulo");
    EXPECT_EQ(Filtro().CdFilial, "0001");
}

TEST_F(BranchPanel, ALocalDatabaseFailureIsShownAndTheScreenStaysUsable) {
    open();
    // An empty database in memory makes the query itself throw, which takes the catch in Vd_Filial
    // rather than the path of an unknown code.
    framework::SqliteDatabase broken(":memory:", framework::SqliteDatabase::Mode::ReadWrite);
    framework::LocalDatabase::setHostDatabase(&broken); // no branch table
    typeCode("2");
    backend.clearMessages();
    leavePanel();
    ASSERT_EQ(errors().size(), 1u);
    // rfind from position 0 tests for a prefix. The rest of the text comes from the database, so
    // only the table's name is looked for in it.
    EXPECT_EQ(errors().front().text.rfind("Erro no comando do banco de dados local", 0), 0u)
        << errors().front().text;
    EXPECT_NE(errors().front().text.find("FILIAL"), std::string::npos) << errors().front().text;
    EXPECT_TRUE(focused(form->medCdFilial));
    EXPECT_TRUE(recorder->calls().empty());

    // Restores the database for the second attempt, and before the local one it replaced is
    // destroyed.
    framework::LocalDatabase::setHostDatabase(&localDatabase);
    confirmFilterNext();
    // Nothing is typed again: the field kept its code through the failure, and leaving it repeats
    // the whole check.
    leavePanel();
    EXPECT_EQ(form->edtNmFilial.text(), "Filial Campinas");
    EXPECT_TRUE(focused(form->dbgPadrao));
}

TEST_F(BranchPanel, EnteringTheCodeFieldDropsTheQuotesAndSwitchesEverythingOff) {
    open();
    confirmFilterNext();
    leavePanel();
    // Makes sure there are quotes and an enabled search page to lose. Otherwise the checks below
    // could pass without the handler doing anything.
    ASSERT_FALSE(form->cdsOrca.isEmpty());
    ASSERT_TRUE(form->tshPesquisa.enabled());

    user.focus(form->medCdFilial);
    EXPECT_FALSE(form->cdsOrca.active());
    EXPECT_EQ(form->dbgPadrao.rowCount(), 0);
    EXPECT_EQ(form->pgcPadrao.activePage(), &form->tshPadrao);
    // The list page and the quote menu are the exceptions that stay enabled.
    EXPECT_TRUE(form->tshPadrao.enabled());
    EXPECT_TRUE(form->mnuOrcamento.enabled());
    EXPECT_FALSE(form->tshPesquisa.enabled());
    EXPECT_FALSE(form->mnuPesquisa.enabled());
    for (const char* name :
         { "sbtAlterar",    "sbtProcurar",     "sbtVerificar",    "sbtConfirmar",  "sbtCancelar",
           "sbtFiltro",     "sbtFecharPesq",   "sbtCanFechaPesq", "sbtApagarAval", "mnuApagarAval",
           "mnuFecharPesq", "mnuCanFechaPesq", "mnuFiltrar",      "mnuAlterar",    "mnuProcurar",
           "mnuVerificar",  "mnuConfirmar",    "mnuCancelar",     "mnuIncluir",    "mnuExcluir" }) {
        // The names mix controls and menu items, which are reached through different types. The
        // pointer cast tells them apart, and the reference cast throws if a component is neither.
        ui::Component* component = form->findComponent(name);
        if (auto* control = dynamic_cast<ui::Control*>(component))
            EXPECT_FALSE(control->enabled()) << name;
        else
            EXPECT_FALSE(dynamic_cast<ui::MenuItem&>(*component).enabled()) << name;
    }
}

TEST_F(BranchPanel, CancellingTheFilterReloadsWithTheOldCriteriaThenEndsSilently) {
    open();
    // Known criteria set before the cancel, so the reload can be seen to send them unchanged.
    Filtro().NrOrcamento = { true, "", "" };
    Filtro().DtTodas = true;
    cancelFilterNext();
    leavePanel();
    EXPECT_EQ(filterDialogsQueued, 0);
    // A cancel ends in Abort, which shows nothing, while a refused code ends in an error message.
    EXPECT_TRUE(backend.messages().empty());
    // The list came again with the criteria as they were, for the branch of the panel.
    ASSERT_EQ(methodsCalled().front(), "GetOrca");
    EXPECT_EQ(recorder->calls().front().arguments.at(0), rpc::Variant("0001"));
    EXPECT_EQ(recorder->calls().front().arguments.at(6), rpc::Variant("T"));
    EXPECT_FALSE(form->cdsOrca.isEmpty());
    // The move out of the panel did not complete.
    EXPECT_TRUE(focused(form->medCdFilial));
}

TEST_F(BranchPanel, AFixedBranchLocksThePanelAndFiltersAtOnceUntilAnActivationCompletes) {
    setHostBranch("0002", "Filial Campinas", true);
    // Queued before open(), because a fixed branch opens the dialog during the activation itself.
    cancelFilterNext();
    open();
    EXPECT_EQ(filterDialogsQueued, 0);
    EXPECT_EQ(form->medCdFilial.text(), "0002");
    EXPECT_EQ(form->edtNmFilial.text(), "Filial Campinas");
    for (ui::Control* control : std::initializer_list<ui::Control*> { &form->medCdFilial, &form->btnFilial,
                                                                      &form->edtNmFilial, &form->lblFilial })
        EXPECT_FALSE(control->enabled()) << control->name();
    EXPECT_TRUE(form->panFilial.enabled());
    // The cancelled dialog still led to a request, for the host's branch.
    EXPECT_EQ(recorder->calls().front().arguments.at(0), rpc::Variant("0002"));
    EXPECT_TRUE(backend.messages().empty());
    // The cancelled dialog left the first activation pending: the next activation opens it again.
    EXPECT_TRUE(boPrimVez);

    confirmFilterNext();
    // Stands for the form being activated a second time. The pending flag lets it run the filter
    // again.
    run([&] { form->onActivate(*form); });
    EXPECT_EQ(filterDialogsQueued, 0);
    EXPECT_FALSE(boPrimVez);
    EXPECT_TRUE(errors().empty());
    run([&] { form->onActivate(*form); });
    // One request from the cancelled activation and one from the confirmed one. The third
    // activation added none, since the flag was cleared.
    EXPECT_EQ(recorder->callsOf("GetOrca").size(), 2u);
}

TEST_F(BranchPanel, AFailedQuoteRequestDuringTheFirstActivationLeavesItPending) {
    // A fixed branch is needed here, as otherwise the activation would make no request that could
    // fail.
    setHostBranch("0002", "Filial Campinas", true);
    // The server refuses the quotes once, then serves again.
    module::surveyUnit() = {};
    confirmFilterNext();
    // Must be in place before open(), whose activation makes the first request.
    survey::setSurveyServerFactory([this](framework::TNetConnection& connection) {
        auto made = std::make_unique<testsupport::RecordingInFrontOfRemote>(connection);
        made->answerFailureNext("GetOrca", "Servidor indisponível.");
        // The plain pointer is taken before ownership moves to the caller, and is valid only as
        // long as that server lives.
        recorder = made.get();
        return std::unique_ptr<server::SurveyServer>(std::move(made));
    });
    open();
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors().front().text, "Servidor indisponível.");
    // The failure leaves FormActivate before its last line, so the flag keeps its value.
    EXPECT_TRUE(boPrimVez);
}

TEST_F(BranchPanel, TheLookupListsCodeAndNameAndFillsBothBoxes) {
    open();
    std::vector<std::string> titles;
    std::vector<int> widths;
    // The dialog is modal and runs inside the click below, so its script has to be queued first
    // and refers to locals that are still alive then.
    backend.queueModal([&](ui::Form& dialog) {
        auto& pick = dynamic_cast<framework::TfrmBtnPesquisa&>(dialog);
        for (int i = 0; i < pick.dbgPesquisa.columnCount(); ++i) {
            titles.push_back(pick.dbgPesquisa.column(i).title());
            widths.push_back(pick.dbgPesquisa.column(i).width());
        }
        // Ordered by code: 0001, 0002, 0003.
        user.selectCell(pick.dbgPesquisa, 2, 0);
        user.click(pick.btnOk);
    });
    user.click(form->btnFilial);
    ASSERT_TRUE(errors().empty()) << errors().front().text;
    EXPECT_EQ(titles, (std::vector<std::string> { "Código", "Nome" }));
    ASSERT_EQ(widths.size(), 2u);
    // The width follows the display width of 50 set by the panel, not the field's size of 30.
    EXPECT_EQ(widths[1], ui::GridColumn::widthForCharacters(50));
    EXPECT_EQ(form->medCdFilial.text(), "0003");
    EXPECT_EQ(form->edtNmFilial.text(), "Filial Santos");
    // The pick leaves the focus where it was: the panel has not been left.
    EXPECT_TRUE(focused(form->medCdFilial));
    // A pick only fills the boxes. The request waits until the panel is left.
    EXPECT_TRUE(recorder->calls().empty());
}

TEST_F(BranchPanel, TheLookupOfAnEmptyBranchTableSaysSo) {
    open();
    // Emptied after the activation, so the list is already without rows when the button runs its
    // query.
    localDatabase.execute("DELETE FROM FILIAL;");
    user.click(form->btnFilial);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors().front().text, "Não há filial cadastrada.");
}
