// The branch panel on the results screen: the code checked against the local branch table before any
// request, the lookup, what entering and leaving the panel do, and the first activation with the host's
// branch, free or fixed.
#include "results/tests/ResultScreenFixture.h"

#include "framework/TfrmBtnPesquisa.h"
#include "toolkit/ui/Key.h"

#include <gmock/gmock.h>

#include <initializer_list>

using namespace pqv;
using results::resultUnit;
using ::testing::StartsWith;

namespace {

// Adds to the results screen fixture the typing, focus and message helpers shared by the branch
// panel tests.
class ResultBranchPanel : public testsupport::ResultScreen {
protected:
    // Replaces the code field's text as the user would.
    void typeCode(results::TfrmResultPesq& form, const std::string& code) {
        // Focusing the field already counts as entering the panel, so the results on screen are
        // dropped before the first key.
        user.focus(form.medCdFilial);
        // The whole text is selected and deleted before typing, so an empty code really leaves the
        // field empty and a short one does not mix with the old digits.
        application.dispatch([&] { form.medCdFilial.selectAll(); });
        user.pressKey(ui::Key::Delete);
        if (!code.empty())
            user.typeText(code);
    }
    static bool focused(const results::TfrmResultPesq& form, const ui::Control& control) {
        return form.activeControl() == &control;
    }
    // The kind goes in front of each text, so a comparison fails on a message of the wrong kind
    // even when its wording is right.
    std::vector<std::string> errors() const {
        std::vector<std::string> texts;
        for (const ui::RecordedMessage& message : backend.messages())
            texts.push_back((message.kind == ui::MessageKind::Error ? "erro: " : "outra: ") + message.text);
        return texts;
    }
    // Gives the branch code only if exactly one request for the counts was recorded. Otherwise it
    // gives the number, such as "0 pedidos" or "2 pedidos", so one comparison checks both the
    // branch and that it was asked for once.
    std::string branchAsked() const {
        const auto calls = recorder->callsOf("GetResultadoPesq");
        return calls.size() == 1 ? calls[0].arguments.at(0).toText()
                                 : std::to_string(calls.size()) + " pedidos";
    }
    // Processing the releases after the close lets the closed form go before the next one is
    // opened. A form must be registered in resultUnit() when this is called.
    void closeForm() {
        application.dispatch([] { resultUnit().frmResultPesq->close(); });
        application.processReleases();
    }
};

} // namespace

// The last argument of setHostBranch tells whether the branch is fixed. Here it is free, so the
// results come at once but the focus stays in the code field, ready for another branch.
TEST_F(ResultBranchPanel, FirstActivationShowsTheHostsBranchAtOnceAndWaitsInTheCodeField) {
    setHostBranch("0001", "Matriz - São Paulo", false);
    results::TfrmResultPesq& form = open();
    EXPECT_TRUE(backend.messages().empty());
    EXPECT_EQ(form.medCdFilial.text(), "0001");
    EXPECT_EQ(form.edtNmFilial.text(), "Matriz - São Paulo");
    EXPECT_TRUE(focused(form, form.medCdFilial));
    EXPECT_TRUE(form.medCdFilial.enabled());
    EXPECT_TRUE(form.btnFilial.enabled());
    EXPECT_EQ(branchAsked(), "0001");
    EXPECT_TRUE(form.sbtFiltro.enabled());
    EXPECT_TRUE(form.sbtExportar.enabled());
    // Only the first activation loads.
    recorder->clearCalls();
    // Raises the activation a second time by hand. The pending flag is off by now, so no request
    // may follow.
    application.dispatch([&] { form.onActivate(form); });
    EXPECT_TRUE(recorder->calls().empty());
}

// The host's own branch gets the same check as a typed one: 0009 is not among the local branches,
// so nothing is asked of the server and the export stays off.
TEST_F(ResultBranchPanel, AHostsBranchMissingFromTheLocalTableIsRefusedAtOpening) {
    setHostBranch("0009", "Filial Extinta", false);
    results::TfrmResultPesq& form = open();
    EXPECT_EQ(errors(), (std::vector<std::string> { "erro: Filial não cadastrada." }));
    EXPECT_TRUE(recorder->calls().empty());
    EXPECT_TRUE(focused(form, form.medCdFilial));
    // The name box keeps the name the host gave; the code waits to be corrected.
    EXPECT_EQ(form.edtNmFilial.text(), "Filial Extinta");
    EXPECT_FALSE(form.sbtExportar.enabled());
    EXPECT_EQ(form.cdsResultado.recordCount(), 0);
}

// What the user does with the code typed: leaves the panel for the counts grid, or clicks the toolbar's
// filter or re-read command with the focus still in the code field, where the first activation left it.
enum class Then { LeavePanel, ClickFilter, ClickReread };

// Every case starts from a newly opened form on branch 0001 and tries one code with one way out of
// the field. A refused code must leave the focus, the filter and the server untouched.
TEST_F(ResultBranchPanel, ACodeIsCheckedAgainstTheLocalBranchesBeforeAnyRequestGoesToTheServer) {
    struct Case {
        const char* typed;
        Then then;
        const char* message; // null: the code passes and the results of its branch come
        const char* code;    // as the field shows it afterwards; an emptied field shows the mask's blanks
        const char* name;
    };
    // Short codes are filled with zeros to four digits, even when refused: "99" becomes "0099" and
    // "2" becomes "0002". Each refusal is tried both on leaving the panel and through a toolbar
    // command, since these reach the check by different paths.
    const Case cases[] = {
        { "", Then::LeavePanel, "Filial deve ser informada.", "    ", "" },
        { "99", Then::LeavePanel, "Filial não cadastrada.", "0099", "" },
        { "", Then::ClickFilter, "Filial deve ser informada.", "    ", "" },
        { "99", Then::ClickFilter, "Filial não cadastrada.", "0099", "" },
        { "77", Then::ClickReread, "Filial não cadastrada.", "0077", "" },
        { "2", Then::LeavePanel, nullptr, "0002", "Filial Campinas" },
        { "3", Then::ClickFilter, nullptr, "0003", "Filial Santos" },
        { "0002", Then::ClickReread, nullptr, "0002", "Filial Campinas" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("código \"") + c.typed + "\", ação " +
                     std::to_string(static_cast<int>(c.then)));
        results::TfrmResultPesq& form = open();
        // The commands are still on here because the focus was put in the field by the first
        // activation, not by the user entering it. The toolbar cases depend on this.
        ASSERT_TRUE(focused(form, form.medCdFilial));
        ASSERT_TRUE(form.sbtVerificar.enabled());
        typeCode(form, c.typed);
        // Changing the code empties the name box at once, so the old branch's name never stands
        // beside a new code.
        EXPECT_EQ(form.edtNmFilial.text(), "");
        // Opening the form has already loaded branch 0001. Its requests are removed so that those
        // counted below come from the action alone.
        recorder->clearCalls();
        backend.clearMessages();
        // Only a code that passes opens the filter dialog; an unexpected dialog would be an error message.
        if (c.message == nullptr && c.then != Then::ClickReread)
            confirmFilterNext();
        switch (c.then) {
        case Then::LeavePanel:
            user.focus(form.dbgPadrao);
            break;
        case Then::ClickFilter:
            user.click(form.sbtFiltro);
            break;
        case Then::ClickReread:
            user.click(form.sbtVerificar);
            break;
        }
        application.processReleases();
        EXPECT_EQ(form.medCdFilial.text(), c.code);
        EXPECT_EQ(form.edtNmFilial.text(), c.name);
        if (c.message != nullptr) {
            EXPECT_EQ(errors(), (std::vector<std::string> { std::string("erro: ") + c.message }));
            EXPECT_TRUE(focused(form, form.medCdFilial));
            EXPECT_TRUE(recorder->calls().empty());
            // The filter still holds the branch of the opening, so a refused code never reached
            // it.
            EXPECT_EQ(resultUnit().Filtro.CdFilial, "0001");
        } else {
            // The text after << is evaluated only when the expectation fails, that is, when there
            // is at least one message for front() to return.
            EXPECT_TRUE(backend.messages().empty()) << errors().front();
            EXPECT_EQ(branchAsked(), c.code);
            EXPECT_EQ(recorder->callsOf("GetObservacoesPesq").size(), 1u);
            EXPECT_EQ(resultUnit().Filtro.CdFilial, c.code);
            EXPECT_THAT(form.lblSituacoes.caption(), StartsWith("Orçamentos: "));
            EXPECT_TRUE(form.sbtFiltro.enabled());
            // Leaving the panel ends in the grid, while a toolbar click keeps the focus in the
            // code field. The cast gives both sides of the choice the common type ui::Control.
            EXPECT_TRUE(focused(form, c.then == Then::LeavePanel ? static_cast<ui::Control&>(form.dbgPadrao)
                                                                 : form.medCdFilial));
        }
        closeForm();
    }
}

TEST_F(ResultBranchPanel, EnteringTheCodeFieldDropsTheResultsAndSwitchesTheCommandsOff) {
    results::TfrmResultPesq& form = open();
    user.focus(form.dbgPadrao);
    ASSERT_TRUE(focused(form, form.dbgPadrao));
    ASSERT_GT(form.cdsResultado.recordCount(), 0);
    ASSERT_GT(form.cdsObservacao.recordCount(), 0);
    ASSERT_FALSE(form.chtResultado.categories().empty());
    recorder->clearCalls();

    user.focus(form.medCdFilial);
    EXPECT_FALSE(form.cdsResultado.active());
    EXPECT_EQ(form.dbgPadrao.rowCount(), 0);
    EXPECT_EQ(form.cdsObservacao.recordCount(), 0);
    EXPECT_EQ(form.lblObservacoes.caption(), "Respostas e observações");
    EXPECT_TRUE(form.chtResultado.categories().empty());
    EXPECT_TRUE(form.chtResultado.series().empty());
    EXPECT_EQ(form.lblSituacoes.caption(), "");
    for (const char* name : { "sbtFiltro", "sbtExportar", "sbtVerificar", "sbtProcurar", "mnuFiltrar",
                              "mnuExportar", "mnuVerificar", "mnuProcurar" }) {
        ui::Component* component = form.findComponent(name);
        if (auto* control = dynamic_cast<ui::Control*>(component))
            EXPECT_FALSE(control->enabled()) << name;
        else
            EXPECT_FALSE(dynamic_cast<ui::MenuItem&>(*component).enabled()) << name;
    }
    EXPECT_TRUE(recorder->calls().empty());
}

TEST_F(ResultBranchPanel, LeavingThePanelWhileTheResultsOfItsBranchAreShownOpensNoDialog) {
    results::TfrmResultPesq& form = open();
    ASSERT_TRUE(focused(form, form.medCdFilial));
    recorder->clearCalls();
    // No dialog is queued: one that opened would fail the step with an error.
    user.selectTab(form.pgcPadrao, form.tshGrafico);
    EXPECT_TRUE(backend.messages().empty()) << errors().front();
    EXPECT_EQ(form.pgcPadrao.activePage(), &form.tshGrafico);
    EXPECT_TRUE(recorder->calls().empty());
    EXPECT_FALSE(form.chtResultado.categories().empty());
    EXPECT_TRUE(form.sbtExportar.enabled());

    // A code typed over the shown one is another branch: leaving filters it.
    typeCode(form, "2");
    recorder->clearCalls();
    confirmFilterNext();
    user.selectTab(form.pgcPadrao, form.tshPadrao);
    EXPECT_TRUE(backend.messages().empty()) << errors().front();
    EXPECT_EQ(branchAsked(), "0002");
    EXPECT_TRUE(focused(form, form.pgcPadrao));
}

TEST_F(ResultBranchPanel, CancellingTheFilterOnLeavingReloadsWithTheOldCriteriaAndTheFocusGoesOn) {
    results::TfrmResultPesq& form = open();
    typeCode(form, "3");
    recorder->clearCalls();
    backend.queueModal([this](ui::Form& dialog) {
        user.click(static_cast<filter::TfrmFiltroPesqSatisf&>(dialog).sbtCancel);
    });
    user.focus(form.dbgPadrao);
    EXPECT_TRUE(backend.messages().empty());
    EXPECT_EQ(branchAsked(), "0003");
    EXPECT_EQ(form.edtNmFilial.text(), "Filial Santos");
    // The user is not held in the panel: the focus went where they moved it.
    EXPECT_TRUE(focused(form, form.dbgPadrao));
    EXPECT_GT(form.cdsResultado.recordCount(), 0);

    // Cancelled on the way to the chart: the chart comes.
    typeCode(form, "2");
    backend.queueModal([this](ui::Form& dialog) {
        user.click(static_cast<filter::TfrmFiltroPesqSatisf&>(dialog).sbtCancel);
    });
    user.selectTab(form.pgcPadrao, form.tshGrafico);
    EXPECT_TRUE(backend.messages().empty()) << errors().front();
    EXPECT_EQ(form.pgcPadrao.activePage(), &form.tshGrafico);
}

TEST_F(ResultBranchPanel, TheLookupListsCodeAndNameAndFillsBothBoxesThenLeavingFiltersThatBranch) {
    results::TfrmResultPesq& form = open();
    recorder->clearCalls();
    std::vector<std::string> titles;
    // The titles are collected inside the dialog's callback and compared after the click, since
    // the dialog is available only while it is open.
    backend.queueModal([&](ui::Form& dialog) {
        auto& pick = dynamic_cast<framework::TfrmBtnPesquisa&>(dialog);
        EXPECT_EQ(pick.dbgPesquisa.rowCount(), 3);
        for (int i = 0; i < pick.dbgPesquisa.columnCount(); ++i)
            titles.push_back(pick.dbgPesquisa.column(i).title());
        // Ordered by code: 0001, 0002, 0003.
        user.selectCell(pick.dbgPesquisa, 2, 0);
        // The row chosen is index 2, counted from zero, which is the third branch, 0003.
        user.click(pick.btnOk);
    });
    user.click(form.btnFilial);
    EXPECT_TRUE(backend.messages().empty()) << errors().front();
    EXPECT_EQ(titles, (std::vector<std::string> { "Código", "Nome" }));
    EXPECT_EQ(form.medCdFilial.text(), "0003");
    EXPECT_EQ(form.edtNmFilial.text(), "Filial Santos");
    // Picking a branch only fills the boxes. The focus returns to the code field and no request is
    // made until the panel is left.
    EXPECT_TRUE(focused(form, form.medCdFilial));
    EXPECT_TRUE(recorder->calls().empty());

    confirmFilterNext();
    user.focus(form.dbgPadrao);
    EXPECT_EQ(branchAsked(), "0003");
    EXPECT_EQ(resultUnit().Filtro.CdFilial, "0003");
}

TEST_F(ResultBranchPanel, AFixedBranchLocksThePanelAndShowsItsResultsAtOnce) {
    setHostBranch("0002", "Filial Campinas", true);
    // No dialog is queued: the opening asks for none.
    results::TfrmResultPesq& form = open();
    EXPECT_TRUE(backend.messages().empty()) << errors().front();
    EXPECT_EQ(branchAsked(), "0002");
    EXPECT_EQ(form.medCdFilial.text(), "0002");
    EXPECT_EQ(form.edtNmFilial.text(), "Filial Campinas");
    // The four controls of the branch choice are off one by one, while the panel holding them
    // stays on, because the status counts sit on the same panel and must remain readable.
    for (ui::Control* control : std::initializer_list<ui::Control*> { &form.lblFilial, &form.medCdFilial,
                                                                      &form.btnFilial, &form.edtNmFilial })
        EXPECT_FALSE(control->enabled()) << control->name();
    EXPECT_TRUE(form.panFilial.enabled());
    EXPECT_TRUE(form.lblSituacoes.enabled());
    EXPECT_THAT(form.lblSituacoes.caption(), StartsWith("Orçamentos: "));
    // The code field is disabled and cannot take the focus, so the opening goes to the counts grid
    // instead.
    EXPECT_TRUE(focused(form, form.dbgPadrao));
    EXPECT_TRUE(form.sbtExportar.enabled());

    // The filter command keeps the fixed branch.
    recorder->clearCalls();
    // Confirming the dialog must neither change the fixed branch nor unlock its field.
    filter(form);
    EXPECT_EQ(branchAsked(), "0002");
    EXPECT_FALSE(form.medCdFilial.enabled());
}
