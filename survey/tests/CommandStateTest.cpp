// Which commands, tabs and editors the survey screen offers for the data on it.
#include "survey/tests/SurveyScreenFixture.h"

#include <map>

using namespace pqv;
using testsupport::QuoteRow;
using testsupport::SurveyRow;

namespace {

// The availability rules depend on three inputs: the current quote's status, whether the sheet has
// rows, and the active tab. The fixture loads the data sets directly and recomputes the commands,
// so a case needs no prepared server answers.
class CommandState : public testsupport::SurveyScreen {
protected:
    // Puts quotes (each with the status given) and a survey sheet on the screen, without the server.
    void show(const std::vector<std::string>& statuses, int surveyRows, ui::TabSheet& tab) {
        std::vector<QuoteRow> quotes;
        // Quotes are numbered from 100 and indicators from 1001, so two statuses give the quotes
        // "100" and "101", with "100" current.
        for (std::size_t i = 0; i < statuses.size(); ++i)
            quotes.push_back(
                { "0001", std::to_string(100 + i), "Cliente " + std::to_string(i), statuses[i] });
        std::vector<SurveyRow> indicators;
        for (int i = 0; i < surveyRows; ++i)
            indicators.push_back({ std::to_string(1001 + i), "Indicador", "" });
        // The sheet first: a sheet loaded under a quote not started would mark it pending.
        form->cdsPesqSatisf.setData(testsupport::surveyPacket(indicators));
        form->cdsOrca.setData(testsupport::quotePacket(quotes));
        form->pgcPadrao.setActivePage(&tab);
        // This comes last because it reads the quotes, the sheet and the active tab; called
        // earlier, it would judge the data of the previous case.
        form->HabilitaBotoes();
    }

    // Looking components up by name lets one table cover buttons, tabs, editors and menu items,
    // which have no common enabled state.
    bool enabled(const std::string& name) const {
        ui::Component* component = form->findComponent(name);
        if (auto* control = dynamic_cast<ui::Control*>(component))
            return control->enabled();
        if (auto* item = dynamic_cast<ui::MenuItem*>(component))
            return item->enabled();
        // The failure is needed because the false returned below would otherwise let a misspelt
        // name pass wherever a command is expected to be off.
        ADD_FAILURE() << "no component " << name;
        return false;
    }
};

// The map names only the components that matter to the case; the others go unchecked, except for
// those the test checks for every case.
struct Case {
    const char* name;
    std::vector<std::string> statuses; // of the quotes; the first is current
    int surveyRows;
    bool onSurveyTab;
    std::map<std::string, bool> expected;
};

// Several cases differ in one input only. With status "1" and three rows, sbtFecharPesq is on at
// the survey tab; the quote tab or an empty sheet turns it off. With status "2" it gives way to
// sbtCanFechaPesq, and with "4" or an empty status both are off.
const Case cases[] = {
    { "no quotes on the quote tab",
      {},
      0,
      false,
      { { "sbtFiltro", true },
        { "tshPesquisa", false },
        { "mnuPesquisa", false },
        { "tshPadrao", true },
        { "mnuOrcamento", true },
        { "sbtProcurar", false },
        { "sbtVerificar", false },
        { "sbtAlterar", false },
        { "sbtFecharPesq", false },
        { "dreObservacao", false } } },
    { "pending survey on the survey tab",
      { "1", "2" },
      3,
      true,
      { { "sbtFiltro", true },
        { "mnuFiltrar", true },
        { "sbtAlterar", true },
        { "mnuAlterar", true },
        { "sbtProcurar", true },
        { "sbtVerificar", true },
        { "mnuVerificar", true },
        { "sbtFecharPesq", true },
        { "mnuFecharPesq", true },
        { "sbtCanFechaPesq", false },
        { "sbtApagarAval", true },
        { "mnuApagarAval", true },
        { "dreObservacao", true },
        { "tshPesquisa", true },
        { "mnuPesquisa", true } } },
    { "closed survey on the survey tab offers only the reopening",
      { "2" },
      3,
      true,
      { { "sbtAlterar", false },
        { "sbtFecharPesq", false },
        { "sbtCanFechaPesq", true },
        { "mnuCanFechaPesq", true },
        { "sbtApagarAval", false },
        { "dreObservacao", false },
        { "sbtProcurar", true } } },
    { "concluded survey offers no survey command",
      { "4" },
      3,
      true,
      { { "sbtAlterar", false },
        { "sbtFecharPesq", false },
        { "sbtCanFechaPesq", false },
        { "sbtApagarAval", false },
        { "dreObservacao", false } } },
    { "survey not started counts as neither pending nor closed",
      { "" },
      3,
      true,
      { { "sbtAlterar", false }, { "sbtFecharPesq", false }, { "sbtCanFechaPesq", false } } },
    { "pending survey on the quote tab: survey commands off, search on the quotes",
      { "1" },
      3,
      false,
      { { "sbtAlterar", false },
        { "sbtFecharPesq", false },
        { "sbtCanFechaPesq", false },
        { "sbtApagarAval", false },
        { "sbtProcurar", true },
        { "dreObservacao", true } } },
    { "closed survey on the quote tab", { "2" }, 3, false, { { "sbtCanFechaPesq", false } } },
    { "survey tab with an empty sheet: nothing to search, close or edit",
      { "1" },
      0,
      true,
      { { "sbtProcurar", false },
        { "sbtAlterar", false },
        { "sbtFecharPesq", false },
        { "sbtApagarAval", false },
        { "dreObservacao", false },
        { "tshPesquisa", true } } },
};

} // namespace

TEST_F(CommandState, FollowsTheDataTheTabAndTheStatus) {
    open();
    // The cases run one after another on the same form, so each also proves that nothing sticks
    // from the one before: the closed case removes grid editing and the concluded case right after
    // it must have it back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.statuses, c.surveyRows, c.onSurveyTab ? form->tshPesquisa : form->tshPadrao);
        for (const auto& [name, on] : c.expected)
            EXPECT_EQ(enabled(name), on) << name;
        // Never on, on this screen: the base form's new-record and delete commands, and printing.
        for (const char* name : { "sbtIncluir", "sbtExcluir", "mnuIncluir", "mnuExcluir", "sbtImprimir" })
            EXPECT_FALSE(enabled(name)) << name;
        EXPECT_EQ(form->mnuPesquisa.checked(), c.onSurveyTab);
        EXPECT_EQ(form->mnuOrcamento.checked(), !c.onSurveyTab);
        // Only the status "2" of the first quote takes the editing option from the grid. A list
        // without quotes, an empty status and "4" leave it set, even where sbtAlterar is off.
        const bool closed = !c.statuses.empty() && c.statuses.front() == "2";
        EXPECT_EQ(form->dbgPesquisa.hasOption(ui::GridOption::Editing), !closed);
    }
}

TEST_F(CommandState, EditingTheSurveyLocksEverythingButConfirmAndCancel) {
    open();
    show({ "1" }, 3, form->tshPesquisa);
    // No recomputation is called here: the state change of the sheet has to update the commands by
    // itself, and the cancel further down has to undo that in the same way.
    form->cdsPesqSatisf.edit();
    for (const char* name :
         { "sbtFiltro", "mnuFiltrar", "tshPadrao", "mnuOrcamento", "sbtAlterar", "sbtProcurar",
           "sbtVerificar", "sbtFecharPesq", "sbtCanFechaPesq", "sbtApagarAval" })
        EXPECT_FALSE(enabled(name)) << name;
    // These two are the only ways out of the edit, so they must be on while the quote tab and the
    // filter, which would replace the sheet, are locked.
    EXPECT_TRUE(enabled("sbtConfirmar"));
    EXPECT_TRUE(enabled("sbtCancelar"));

    form->cdsPesqSatisf.cancel();
    for (const char* name : { "sbtFiltro", "tshPadrao", "mnuOrcamento", "sbtAlterar", "sbtProcurar",
                              "sbtFecharPesq", "sbtApagarAval" })
        EXPECT_TRUE(enabled(name)) << name;
    EXPECT_FALSE(enabled("sbtConfirmar"));
}

TEST_F(CommandState, TheStatusIsReadFromTheCurrentQuote) {
    open();
    show({ "1", "2" }, 3, form->tshPesquisa);
    EXPECT_TRUE(enabled("sbtFecharPesq"));
    // Moving the quote list directly bypasses the navigator's handler, so the test recomputes the
    // commands itself. The sheet still has its three rows; only the status changes, from "1" to
    // "2", and that alone swaps closing for reopening.
    form->cdsOrca.next();
    form->HabilitaBotoes();
    EXPECT_FALSE(enabled("sbtFecharPesq"));
    EXPECT_TRUE(enabled("sbtCanFechaPesq"));
    EXPECT_FALSE(form->dbgPesquisa.hasOption(ui::GridOption::Editing));
}
