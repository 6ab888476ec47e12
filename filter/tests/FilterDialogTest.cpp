// The filter dialog's life, the number and date edits, and the confirmation with its checks.
#include "FilterDialogFixture.h"

#include "toolkit/ui/Key.h"
#include "toolkit/ui/ModalResult.h"

#include <algorithm>

namespace pqv::filter::test {
namespace {

// Dates are day counts, so one day is 1.0 and the 10th is 45323 + 9 = 45332. The tests compare the
// record's date fields with these after typing 01022024 and 10022024.
constexpr double feb1 = 45323.0; // 01/02/2024
constexpr double feb10 = 45332.0;

using FilterDialog = FilterDialogFixture;

// The layout is checked inside the steps because the dialog exists only while they run. The checks
// after runDialog can use only the unit state, the application and the backend.
TEST_F(FilterDialog, FirstOpeningShowsTheLayoutAndTheDefaults) {
    filtro = surveyDefaults();
    int outcome = runDialog([&](TfrmFiltroPesqSatisf& d) {
        EXPECT_EQ(d.caption(), "Filtro da Pesquisa de Satisfação");
        struct Group {
            ui::GroupBox& box;
            const char* caption;
            int tabOrder;
        };
        for (const Group& g :
             { Group { d.grbDtEvento, "Data do Evento", 0 }, Group { d.grbOrcamento, "Nr. Orçamento", 1 },
               Group { d.grbCliente, "Cliente", 2 }, Group { d.grbTpServico, "Tipo de Serviço", 3 },
               Group { d.grbTpEvento, "Tipo de Evento", 4 }, Group { d.grbPesquisa, "Pesquisa", 5 } }) {
            EXPECT_EQ(g.box.caption(), g.caption);
            EXPECT_EQ(g.box.tabOrder(), g.tabOrder) << g.caption;
            EXPECT_TRUE(g.box.fontBold()) << g.caption;
            EXPECT_EQ(g.box.parent(), &d.grbFiltroPadrao) << g.caption;
        }
        // Two rows of three: dates, numbers, client above; service type, event type, status below.
        EXPECT_EQ(d.grbDtEvento.bounds().top, d.grbCliente.bounds().top);
        EXPECT_EQ(d.grbTpServico.bounds().top, d.grbPesquisa.bounds().top);
        // Only the order of the groups is compared, not their pixel positions, so boxes can be
        // moved or resized as long as the two rows and the left-to-right order hold.
        EXPECT_GT(d.grbTpServico.bounds().top, d.grbDtEvento.bounds().top);
        EXPECT_LT(d.grbDtEvento.bounds().left, d.grbOrcamento.bounds().left);
        EXPECT_LT(d.grbOrcamento.bounds().left, d.grbCliente.bounds().left);

        // The element type is spelled out because the list mixes date edits and mask edits. A
        // plain braced list of their addresses has no common type to deduce.
        for (const ui::CustomEdit* edit : std::initializer_list<const ui::CustomEdit*> {
                 &d.depDeEvento, &d.depAteEvento, &d.medDeIntervalo, &d.medAteIntervalo })
            EXPECT_EQ(edit->text(), "") << edit->name();
        // There is no mask, so a short number can be typed as it is. The limit of ten characters
        // equals the stored width, so an entry cannot be longer than its padded form.
        EXPECT_EQ(d.medDeIntervalo.editMask(), "");
        EXPECT_EQ(d.medDeIntervalo.maxLength(), 10);
        EXPECT_EQ(d.depDeEvento.validDateColor(), ui::colors::Blue);
        EXPECT_EQ(d.depAteEvento.weekdayNames().at(2), "Terça");
        for (ui::RadioButton* todos : { &d.rbtTCliente, &d.rbtTServico, &d.rbtTEvento }) {
            EXPECT_TRUE(todos->checked()) << todos->name();
            EXPECT_EQ(todos->caption(), "Todos");
        }
        for (ui::RadioButton* lista : { &d.rbtLCliente, &d.rbtLServico, &d.rbtLEvento }) {
            EXPECT_FALSE(lista->checked()) << lista->name();
            EXPECT_EQ(lista->caption(), "Lista");
        }
        for (ui::SpeedButton* picker : { &d.btpCliente, &d.btpServico, &d.btpEvento })
            EXPECT_FALSE(picker->enabled()) << picker->name();
        EXPECT_TRUE(d.chbPendente.checked());
        EXPECT_FALSE(d.chbFechada.checked());
        // The flag and the pointer in the unit state must both refer to the open dialog here, and
        // both must be reset once it has closed.
        EXPECT_TRUE(unit.boIdCriado);
        EXPECT_EQ(unit.frmFiltroPesqSatisf, &d);
        user.click(d.sbtCancel);
    });
    EXPECT_EQ(outcome, ui::ModalResult::Cancel);
    EXPECT_FALSE(unit.boIdCriado);
    EXPECT_EQ(unit.frmFiltroPesqSatisf, nullptr) << "the dialog is freed when it closes";
    // runDialog processes the pending releases before it returns, so a dialog that was merely
    // closed but not destroyed would still be found here.
    EXPECT_EQ(app.findComponent("frmFiltroPesqSatisf"), nullptr);
    EXPECT_EQ(backend.cursor(), ui::Cursor::Default);
    // Opening must show the hourglass before any other cursor, and the default cursor must be back
    // by the time the dialog is gone.
    EXPECT_EQ(backend.cursorHistory().front(), ui::Cursor::HourGlass);
}

// Two rows hold the same text under keys that differ only by three trailing spaces. The positions
// are pinned as well: index 7 has the spaces, index 10 does not, and "NRFIN" is the last of the
// 18.
TEST_F(FilterDialog, TheMessageTableHasBothRowsOfTheStatusKey) {
    runDialog([&](TfrmFiltroPesqSatisf& d) {
        const auto& rows = d.msgPadrao.rows();
        // This has to be an ASSERT because the next checks index rows 7 and 10, which a shorter
        // table would not have.
        ASSERT_EQ(rows.size(), 18u);
        EXPECT_EQ(rows.front().key, "N_CAD_EVE");
        EXPECT_EQ(rows[7].key, "STATUS_N_INF   ");
        EXPECT_EQ(rows[10].key, "STATUS_N_INF");
        EXPECT_EQ(rows[7].text, rows[10].text);
        EXPECT_EQ(d.msgPadrao.Msg("NRFIN"), "Número do Orçamento final deve ser informado.");
        EXPECT_EQ(rows.back().key, "NRFIN");
        user.click(d.sbtCancel);
    });
}

TEST_F(FilterDialog, ConfirmingEmptyCriteriaWritesNoRestrictions) {
    filtro = surveyDefaults();
    // No control of the dialog edits the branch code, so this value shows that a confirmation
    // keeps the fields it does not own instead of replacing the whole record.
    filtro.CdFilial = "0001";
    int outcome = runDialog([&](TfrmFiltroPesqSatisf& d) { user.click(d.sbtConfirma); });
    EXPECT_EQ(outcome, ui::ModalResult::Ok);
    EXPECT_TRUE(messageTexts().empty());
    module::TFiltro expected = surveyDefaults();
    expected.NrOrcamento = { true, "", "" };
    expected.DtTodas = true;
    expected.CdFilial = "0001";
    expectSameFilter(filtro, expected);
}

TEST_F(FilterDialog, ConfirmingWritesEveryCriterionInItsStoredForm) {
    filtro = surveyDefaults();
    unit.stCliente = "stale";
    runDialog([&](TfrmFiltroPesqSatisf& d) {
        user.type(d.depDeEvento, "01022024");
        user.type(d.depAteEvento, "10022024");
        user.type(d.medDeIntervalo, "12");
        // Typing 12 has already put 12 into the last number, and this entry replaces it. In the
        // reverse order the copy would overwrite 345 and the range would end as 12 to 12.
        user.type(d.medAteIntervalo, "345");
        user.click(d.chbFechada);
        user.click(d.rbtLServico);
        // The codes are put straight into the unit state in place of a picker's result. This is
        // done with the dialog open because its first activation fills the working lists from the
        // record.
        unit.stServico = "001,002";
        user.click(d.rbtLCliente); // a list picked, then "Todos" again: the list stays in the record
        unit.stCliente = "123";
        user.click(d.rbtTCliente);
        user.click(d.sbtConfirma);
    });
    EXPECT_FALSE(filtro.DtTodas);
    EXPECT_DOUBLE_EQ(filtro.DtIni, feb1);
    EXPECT_DOUBLE_EQ(filtro.DtFim, feb10);
    EXPECT_FALSE(filtro.NrOrcamento.Todos);
    // The edit held "12", and eight zeros are added to reach ten characters. At equal width,
    // comparing the texts gives the same order as comparing the numbers.
    EXPECT_EQ(filtro.NrOrcamento.De, "0000000012");
    EXPECT_EQ(filtro.NrOrcamento.Ate, "0000000345");
    EXPECT_TRUE(filtro.Pendente);
    EXPECT_TRUE(filtro.Fechada);
    EXPECT_FALSE(filtro.Servico.Todos);
    EXPECT_EQ(filtro.Servico.Lista, "001,002");
    EXPECT_TRUE(filtro.Cliente.Todos);
    EXPECT_EQ(filtro.Cliente.Lista, "123");
    EXPECT_TRUE(filtro.Evento.Todos);
    EXPECT_EQ(filtro.Evento.Lista, "");
    // The dialog has check boxes only for pending and closed surveys, so confirming leaves this
    // field as the record had it.
    EXPECT_FALSE(filtro.Concluida);
}

TEST_F(FilterDialog, TheFirstNumberIsCopiedIntoTheLastAndLeavingAdjustsIt) {
    runDialog([&](TfrmFiltroPesqSatisf& d) {
        // The copy is made while typing and takes the text as it stands, so the last number shows
        // "123" without zeros until an edit is left.
        user.type(d.medDeIntervalo, "123");
        EXPECT_EQ(d.medAteIntervalo.text(), "123");
        // Moving the focus leaves the first number, which is padded to ten digits. The last number
        // takes on the padded form too, although it has only just been entered.
        user.focus(d.medAteIntervalo);
        EXPECT_EQ(d.medDeIntervalo.text(), "0000000123");
        EXPECT_EQ(d.medAteIntervalo.text(), "0000000123");
        user.type(d.medAteIntervalo, "77");
        // Leaving the last number pads only that edit. Nothing is copied back to the first, so a
        // range can be narrowed or widened from its end.
        user.focus(d.medDeIntervalo);
        EXPECT_EQ(d.medAteIntervalo.text(), "0000000077");
        user.type(d.medDeIntervalo, "5"); // a change of the first overwrites the last
        EXPECT_EQ(d.medAteIntervalo.text(), "5");
        user.click(d.sbtCancel);
    });
}

TEST_F(FilterDialog, ActivationShowsTheRecordAndLaterActivationsKeepTheUsersEntries) {
    filtro = surveyDefaults();
    filtro.DtIni = feb1;
    filtro.DtFim = feb10;
    filtro.NrOrcamento = { false, "0000000010", "0000000020" };
    filtro.Pendente = false;
    filtro.Fechada = true;
    filtro.Evento = { false, "01,02" };
    filtro.Cliente = { true, "999" };
    runDialog([&](TfrmFiltroPesqSatisf& d) {
        EXPECT_EQ(d.depDeEvento.text(), "01/02/2024");
        EXPECT_EQ(d.depAteEvento.text(), "10/02/2024");
        EXPECT_EQ(d.medDeIntervalo.text(), "0000000010");
        EXPECT_EQ(d.medAteIntervalo.text(), "0000000020");
        EXPECT_FALSE(d.chbPendente.checked());
        EXPECT_TRUE(d.chbFechada.checked());
        EXPECT_TRUE(d.rbtLEvento.checked());
        EXPECT_TRUE(d.btpEvento.enabled());
        EXPECT_TRUE(d.rbtTCliente.checked());
        EXPECT_FALSE(d.btpCliente.enabled());
        EXPECT_EQ(unit.stEvento, "01,02");
        EXPECT_EQ(unit.stCliente, "999");
        // The first activation clears this flag. That is how later ones know that the controls
        // already hold the user's entries and must not be filled from the record again.
        EXPECT_FALSE(unit.boPrimVez);

        // The entry differs from the record on purpose: if the second activation loaded the record
        // again, the edit would show "0000000010" instead of "7".
        user.type(d.medDeIntervalo, "7");
        const int repaints = backend.repaintCount();
        d.FormActivate(d); // as on coming back from a picker or the options
        EXPECT_EQ(d.medDeIntervalo.text(), "7");
        EXPECT_GT(backend.repaintCount(), repaints) << "every activation repaints the dialog";
        user.click(d.sbtCancel);
    });
}

TEST_F(FilterDialog, CancelLeavesTheRecordAndReopeningShowsTheLastConfirmedCriteria) {
    filtro = surveyDefaults();
    runDialog([&](TfrmFiltroPesqSatisf& d) {
        // The dialog is confirmed without first moving to another edit, yet the record must hold
        // "0000000040", so the confirmation cannot depend on an exit handler having padded the
        // number.
        user.type(d.medDeIntervalo, "40");
        user.click(d.sbtConfirma);
    });
    // The record is copied by value so that the comparison after the cancelled dialog has a fixed
    // state to check against.
    const module::TFiltro confirmed = filtro;
    int outcome = runDialog([&](TfrmFiltroPesqSatisf& d) {
        EXPECT_EQ(d.medDeIntervalo.text(), "0000000040");
        // Each kind of control is changed before cancelling: a number, a status and a list button.
        // None of them may reach the record or show up in the third dialog.
        user.type(d.medDeIntervalo, "50");
        user.click(d.chbFechada);
        user.click(d.rbtLEvento);
        user.click(d.sbtCancel);
    });
    EXPECT_EQ(outcome, ui::ModalResult::Cancel);
    expectSameFilter(filtro, confirmed);
    runDialog([&](TfrmFiltroPesqSatisf& d) {
        EXPECT_EQ(d.medDeIntervalo.text(), "0000000040") << "a new dialog starts from the record";
        EXPECT_TRUE(d.rbtTEvento.checked());
        user.click(d.sbtCancel);
    });
}

TEST_F(FilterDialog, TheCloseBoxAndEscapeCancel) {
    filtro = surveyDefaults();
    const module::TFiltro before = filtro;
    // Both ways out are tried with a changed control, so a close that wrote the criteria would
    // show as a difference from the copy taken before.
    EXPECT_EQ(runDialog([&](TfrmFiltroPesqSatisf& d) {
                  user.type(d.medDeIntervalo, "5");
                  user.closeForm(d);
              }),
              ui::ModalResult::Cancel);
    EXPECT_EQ(runDialog([&](TfrmFiltroPesqSatisf& d) {
                  user.click(d.chbFechada);
                  user.pressKey(ui::Key::Escape);
                  if (!d.modalFinished())
                      user.click(d.sbtCancel);
              }),
              ui::ModalResult::Cancel);
    expectSameFilter(filtro, before);
    EXPECT_FALSE(unit.boIdCriado);
    EXPECT_EQ(app.findComponent("frmFiltroPesqSatisf"), nullptr);
}

TEST_F(FilterDialog, TheKeyboardFinishesTheDialogTabReachingConfirmAndCancel) {
    filtro = surveyDefaults();
    // Tab goes round every control once, the commands at the end, and comes back to the first.
    std::vector<std::string> visited;
    EXPECT_EQ(runDialog([&](TfrmFiltroPesqSatisf& d) {
                  const std::string first = focusedName(d);
                  // The limit of 40 ends the loop if the focus never comes back to the first
                  // control.
                  for (int i = 0; i < 40; ++i) {
                      // The name is noted before Tab is pressed, so the first control is listed
                      // once and the return to it is not listed again.
                      visited.push_back(focusedName(d));
                      user.pressKey(ui::Key::Tab);
                      if (focusedName(d) == first)
                          break;
                  }
                  user.pressKey(ui::Key::Escape);
              }),
              ui::ModalResult::Cancel);
    // Stepping back four places from the end is valid only with at least four entries, so a
    // shorter list must stop the test here.
    ASSERT_GE(visited.size(), 4u);
    const std::vector<std::string> commands(visited.end() - 4, visited.end());
    EXPECT_EQ(commands,
              (std::vector<std::string> { "sbtConfirma", "sbtCancel", "btfSaveOpc", "btfLoadOpc" }));
    EXPECT_EQ(std::count(visited.begin(), visited.end(), "chbFechada"), 1);

    // Enter in a criterion confirms what was typed; Enter on the focused Cancel cancels.
    EXPECT_EQ(runDialog([&](TfrmFiltroPesqSatisf& d) {
                  user.click(d.chbFechada);
                  // Return sent to a check box must confirm the dialog, and the status clicked
                  // just before has to be in the record afterwards.
                  user.pressKey(d.chbPendente, ui::Key::Return);
              }),
              ui::ModalResult::Ok);
    EXPECT_TRUE(filtro.Fechada);
    EXPECT_TRUE(messageTexts().empty());
    const module::TFiltro confirmed = filtro;
    EXPECT_EQ(runDialog([&](TfrmFiltroPesqSatisf& d) {
                  // The record now has closed surveys selected, so this click clears the box.
                  // Cancelling must leave the confirmed selection in place.
                  user.click(d.chbFechada);
                  user.focus(d.sbtCancel);
                  EXPECT_EQ(focusedName(d), "sbtCancel");
                  user.pressKey(ui::Key::Return);
              }),
              ui::ModalResult::Cancel);
    expectSameFilter(filtro, confirmed);
}

// A bad entry: one error message, the focus where it says, the dialog still open and the record as it
// was.
struct BadInput {
    // The name becomes part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    // The steps only make the entries; the test itself clicks Confirm. The unit state is passed
    // along for cases that need a particular list text.
    std::function<void(TfrmFiltroPesqSatisf&, ui::UserInput&, module::FilterUnitState&)> enter;
    const char* message;
    // The focus is compared by control name while the dialog is still open, after the message has
    // been shown.
    const char* focus;
};

// Every case gets its own fixture object, so the message log, the record and the unit state start
// fresh and the count of one message is reliable.
class FilterDialogBadInput : public FilterDialogFixture, public testing::WithParamInterface<BadInput> {};

TEST_P(FilterDialogBadInput, IsRefusedWithItsMessageAndFocus) {
    const BadInput& input = GetParam();
    filtro = surveyDefaults();
    filtro.NrOrcamento = { true, "", "" };
    const module::TFiltro before = filtro;
    int outcome = runDialog([&](TfrmFiltroPesqSatisf& d) {
        input.enter(d, user, unit);
        user.click(d.sbtConfirma);
        // A failed EXPECT lets the steps go on to the Cancel click, so the dialog is still closed
        // if the confirmation wrongly succeeds in staying open or loses the focus.
        EXPECT_FALSE(d.modalFinished()) << "the dialog stays open";
        EXPECT_EQ(focusedName(d), input.focus);
        user.click(d.sbtCancel);
    });
    EXPECT_EQ(outcome, ui::ModalResult::Cancel);
    // Exactly one message means that the first failed check ended the confirmation. ASSERT also
    // protects the access to element 0 below.
    ASSERT_EQ(backend.messages().size(), 1u);
    EXPECT_EQ(backend.messages()[0].kind, ui::MessageKind::Error);
    EXPECT_EQ(backend.messages()[0].text, input.message);
    expectSameFilter(filtro, before);
}

void typeInto(ui::UserInput& user, ui::Control& control, const char* text) {
    user.type(control, text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FilterDialogBadInput,
    testing::Values(BadInput { "OnlyTheLastDate",
                               [](auto& d, auto& user, auto&) { typeInto(user, d.depAteEvento, "10022024"); },
                               "Data inicial do evento deve ser informada.", "depDeEvento" },
                    BadInput { "OnlyTheFirstDate",
                               [](auto& d, auto& user, auto&) { typeInto(user, d.depDeEvento, "10022024"); },
                               "Data final do evento deve ser informada.", "depAteEvento" },
                    BadInput { "LastDateOneDayBeforeTheFirst",
                               [](auto& d, auto& user, auto&) {
                                   typeInto(user, d.depDeEvento, "10022024");
                                   // The smallest possible reversal, one day, is used. Equal dates
                                   // are accepted, as the test of passing entries shows, so the
                                   // check must refuse only a first date strictly after the last.
                                   typeInto(user, d.depAteEvento, "09022024");
                               },
                               "Data inicial do evento maior que a data final.", "depDeEvento" },
                    BadInput { "ImpossibleDate",
                               [](auto& d, auto& user, auto&) {
                                   typeInto(user, d.depDeEvento, "01022024");
                                   typeInto(user, d.depAteEvento,
                                            "31022024"); // not left: the confirmation checks it
                               },
                               "31/02/2024 não é uma data válida.", "depAteEvento" },
                    BadInput { "OnlyTheLastNumber",
                               [](auto& d, auto& user, auto&) { typeInto(user, d.medAteIntervalo, "9"); },
                               "Número inicial do orçamento deve ser informado.", "medDeIntervalo" },
                    BadInput { "TheLastNumberEmptied",
                               [](auto& d, auto& user, auto&) {
                                   // Typing the first number also fills the last, so the last has
                                   // to be emptied afterwards to reach this message. Typing 12
                                   // alone would give the valid range 12 to 12.
                                   typeInto(user, d.medDeIntervalo, "12");
                                   user.focus(d.medAteIntervalo);
                                   user.pressKey(ui::Key::Delete);
                               },
                               "Número do Orçamento final deve ser informado.", "medAteIntervalo" },
                    BadInput { "TenToNineTypedWithoutLeavingTheLast",
                               [](auto& d, auto& user, auto&) {
                                   typeInto(user, d.medDeIntervalo, "10");
                                   // As typed, "10" sorts before "9" and would pass a text
                                   // comparison. Padded, 0000000010 is above 0000000009 and is
                                   // refused, so the confirmation must pad the last number even
                                   // though it was never left.
                                   typeInto(user, d.medAteIntervalo, "9");
                               },
                               "Número inicial do orçamento maior que o número final.", "medDeIntervalo" },
                    BadInput { "NoStatus", [](auto& d, auto& user, auto&) { user.click(d.chbPendente); },
                               "Status da pesquisa deve ser informado.", "chbPendente" },
                    BadInput { "ClientListWithoutCodes",
                               [](auto& d, auto& user, auto&) { user.click(d.rbtLCliente); },
                               "Cliente deve ser informado.", "rbtLCliente" },
                    BadInput { "BlankServiceList",
                               [](auto& d, auto& user, auto& unit) {
                                   user.click(d.rbtLServico);
                                   // Two spaces must count as no codes at all, so a test for an
                                   // empty string alone would let this list through.
                                   unit.stServico = "  ";
                               },
                               "Tipo de serviço deve ser informado.", "rbtLServico" },
                    BadInput { "ClientAndEventListsWithoutCodes",
                               [](auto& d, auto& user, auto&) {
                                   user.click(d.rbtLCliente);
                                   // With both lists empty only the client message appears,
                                   // because that list is checked first. The focus is expected on
                                   // the event button, the last criterion clicked.
                                   user.click(d.rbtLEvento);
                               },
                               "Cliente deve ser informado.", "rbtLEvento" },
                    BadInput { "WrongDatesAndNoStatus",
                               [](auto& d, auto& user, auto&) {
                                   typeInto(user, d.depDeEvento, "10022024");
                                   // The dates and the status are both wrong, but the date check
                                   // runs first and ends the confirmation, so the status message
                                   // must not appear.
                                   user.click(d.chbPendente);
                               },
                               "Data final do evento deve ser informada.", "depAteEvento" }),
    [](const testing::TestParamInfo<BadInput>& testCase) { return std::string(testCase.param.name); });

TEST_F(FilterDialog, NumbersAndDatesThatPass) {
    struct Case {
        const char* first;
        const char* last;
    };
    filtro = surveyDefaults();
    // The pairs cover 9 to 10, which would fail as unpadded text, equal bounds, and a first number
    // typed already padded against a last one that is not.
    for (const Case& c : { Case { "9", "10" }, Case { "10", "10" }, Case { "0000000009", "10" } }) {
        // The rounds share one backend, so the log is cleared to keep a message from one round out
        // of the next. The record is not reset: each later round opens on what the previous one
        // confirmed.
        backend.clearMessages();
        int outcome = runDialog([&](TfrmFiltroPesqSatisf& d) {
            user.type(d.depDeEvento, "10022024");
            user.type(d.depAteEvento, "10022024");
            user.type(d.medDeIntervalo, c.first);
            user.type(d.medAteIntervalo, c.last);
            user.click(d.sbtConfirma);
            // If an entry is refused, the dialog is cancelled so that the loop can go on. The
            // outcome is then Cancel, and the check below reports the pair that failed.
            if (!d.modalFinished())
                user.click(d.sbtCancel);
        });
        EXPECT_EQ(outcome, ui::ModalResult::Ok) << c.first << " to " << c.last;
        EXPECT_TRUE(messageTexts().empty()) << c.first << " to " << c.last;
        EXPECT_EQ(filtro.NrOrcamento.Ate, "0000000010");
        EXPECT_DOUBLE_EQ(filtro.DtIni, filtro.DtFim);
    }
}

TEST_F(FilterDialog, TheSurveyScreenOpensItOverItsOwnRecord) {
    // This test works on the program-wide state instead of the fixture's own, so it resets both
    // units before and after to keep values from passing between tests.
    module::surveyUnit() = {};
    module::filterUnit() = {};
    module::Filtro() = surveyDefaults();
    // The steps are queued by hand because runDialog always passes the fixture's record and unit
    // state, while this test needs the call without arguments. They must be queued before the
    // dialog opens.
    backend.queueModal([&](ui::Form& form) {
        auto& d = static_cast<TfrmFiltroPesqSatisf&>(form);
        user.type(d.medDeIntervalo, "8");
        user.click(d.sbtConfirma);
    });
    int outcome = -1;
    app.dispatch([&] { outcome = CriaFiltroPesqSatisf(); });
    app.processReleases();
    EXPECT_EQ(outcome, ui::ModalResult::Ok);
    // Reading the padded number through the module's record shows that the call without arguments
    // wrote there and not to a copy.
    EXPECT_EQ(module::Filtro().NrOrcamento.De, "0000000008");
    EXPECT_FALSE(module::filterUnit().boIdCriado);
    module::surveyUnit() = {};
    module::filterUnit() = {};
}

} // namespace
} // namespace pqv::filter::test
