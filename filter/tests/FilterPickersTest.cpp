// The list criteria: "Todos" and "Lista", the pickers over the local database, F9 and empty tables.
#include "FilterDialogFixture.h"
#include "LookupDatabase.h"

#include "framework/TfrmPesquisaLista.h"
#include "toolkit/ui/Key.h"
#include "toolkit/ui/ModalResult.h"

namespace pqv::filter::test {
namespace {

// Adds a scripted picker to the dialog fixture: a test queues an answer, clicks the button that
// opens the picker, and afterwards reads what the picker showed. Titles and items are stored in
// the order of opening, so index 2 is the third picker opened.
class FilterPickers : public FilterDialogFixture {
protected:
    FilterPickers() { filtro = surveyDefaults(); }

    // The picker that the next step opens: records its title and rows, checks the rows of `codes`
    // (numbered from 1 in the table's order), confirms.
    void answerPicker(std::vector<int> rows) {
        // Must be queued before the click that opens the picker, because that click does not
        // return until the picker has closed. The rows are captured by value, as the step runs
        // after answerPicker has returned.
        backend.queueModal([this, rows](ui::Form& form) {
            auto& picker = static_cast<framework::TfrmPesquisaLista&>(form);
            pickerTitles.push_back(picker.caption());
            std::vector<std::string> items;
            // The items are recorded before any click, so a " [x]" marks what was checked at the
            // opening and not what this answer is about to choose.
            for (int i = 0; i < picker.itemCount(); ++i)
                items.push_back(picker.item(i).caption() + (picker.item(i).checked() ? " [x]" : ""));
            pickerItems.push_back(items);
            // A click toggles the item, so naming a row that is already checked would take it out
            // of the result. Row 1 is item(0).
            for (int row : rows)
                user.click(picker.item(row - 1));
            user.click(picker.btnOk);
        });
    }

    std::vector<std::string> pickerTitles;
    std::vector<std::vector<std::string>> pickerItems;
};

TEST_F(FilterPickers, ListaEnablesThePickerAndTodosDisablesItKeepingTheList) {
    LookupDatabase lookup;
    runDialog([&](TfrmFiltroPesqSatisf& d) {
        struct Criterion {
            ui::RadioButton& todos;
            ui::RadioButton& lista;
            ui::SpeedButton& picker;
        };
        for (const Criterion& c : { Criterion { d.rbtTCliente, d.rbtLCliente, d.btpCliente },
                                    Criterion { d.rbtTServico, d.rbtLServico, d.btpServico },
                                    Criterion { d.rbtTEvento, d.rbtLEvento, d.btpEvento } }) {
            user.click(c.lista);
            EXPECT_TRUE(c.picker.enabled()) << c.picker.name();
            user.click(c.todos);
            EXPECT_FALSE(c.picker.enabled()) << c.picker.name();
        }
        user.click(d.rbtLCliente);
        // Row 2 in code order is the client 222.333.444-55, which is the text expected in the
        // working list.
        answerPicker({ 2 });
        user.click(d.btpCliente);
        EXPECT_EQ(pickerTitles, std::vector<std::string> { "Cliente" });
        user.click(d.rbtTCliente);
        EXPECT_EQ(unit.stCliente, "222.333.444-55") << "going back to Todos keeps the list";
        user.click(d.sbtConfirma);
    });
    EXPECT_TRUE(messageTexts().empty());
    EXPECT_TRUE(filtro.Cliente.Todos);
    EXPECT_EQ(filtro.Cliente.Lista, "222.333.444-55");
}

// Goes through all three criteria in one dialog, so a picker wired to another one's table or
// working list would show up in the titles, the items or the record. Several codes are joined by a
// comma without a blank.
TEST_F(FilterPickers, EachPickerShowsItsLookupTableAndItsResultGoesIntoTheRecord) {
    LookupDatabase lookup;
    runDialog([&](TfrmFiltroPesqSatisf& d) {
        user.click(d.rbtLCliente);
        answerPicker({ 1, 2 });
        user.click(d.btpCliente);
        user.click(d.rbtLServico);
        answerPicker({ 2 });
        user.click(d.btpServico);
        user.click(d.rbtLEvento);
        answerPicker({ 1 });
        user.click(d.btpEvento);
        user.click(d.sbtConfirma);
    });
    EXPECT_TRUE(messageTexts().empty());
    EXPECT_EQ(pickerTitles, (std::vector<std::string> { "Cliente", "Tipo de Serviço", "Tipo de Evento" }));
    // In code order, as the queries sort them.
    EXPECT_EQ(pickerItems[0],
              (std::vector<std::string> { "111.222.333-44 - Bruno Lima", "222.333.444-55 - Ana Souza" }));
    EXPECT_EQ(pickerItems[2], (std::vector<std::string> { "01 - Casamento", "02 - Aniversário" }));
    EXPECT_EQ(filtro.Cliente.Lista, "111.222.333-44,222.333.444-55");
    EXPECT_FALSE(filtro.Cliente.Todos);
    EXPECT_EQ(filtro.Servico.Lista, "002");
    EXPECT_EQ(filtro.Evento.Lista, "01");
}

// The texts are compared character by character, including line breaks and the blanks before them,
// so even a change of layout in a query fails here.
TEST_F(FilterPickers, TheQueriesAreTheScreensOwnAndStayOpen) {
    LookupDatabase lookup;
    runDialog([&](TfrmFiltroPesqSatisf& d) {
        EXPECT_EQ(d.qryTipoEvento.sql(),
                  "SELECT \n  CDTIPOEVENTO, NMTIPOEVENTO\nFROM \n  TIPOEVENTO\nORDER BY CDTIPOEVENTO");
        EXPECT_EQ(d.qryTipoServico.sql(),
                  "SELECT \n  CDTPSERVEVEN, NMTPSERVEVEN \nFROM \n  TIPOSERVEVEN\nORDER BY CDTPSERVEVEN");
        EXPECT_EQ(d.qryCliente.sql(), "SELECT CDCLIENTE, NMFANTCLIE \n  FROM CLIENTE \nORDER BY CDCLIENTE");
        user.click(d.rbtLEvento);
        // Confirms without checking a row: the picker is opened only to make the query run.
        answerPicker({});
        user.click(d.btpEvento);
        EXPECT_TRUE(d.qryTipoEvento.active()) << "kept open while the dialog lives";
        EXPECT_EQ(d.qryTipoEvento.fieldByName("CDTIPOEVENTO").displayLabel(), "Código");
        EXPECT_EQ(d.qryTipoEvento.fieldByName("NMTIPOEVENTO").displayLabel(), "Nome");
        EXPECT_EQ(d.qryTipoEvento.fieldByName("NMTIPOEVENTO").displayWidth(), 30);
        EXPECT_EQ(d.qryCliente.fieldByName("NMFANTCLIE").displayLabel(), "Nome Fantasia");
        EXPECT_EQ(d.qryCliente.fieldByName("NMFANTCLIE").size(), 50);
        user.click(d.sbtCancel);
    });
}

// The second opening finds 002 already checked from the working list, and checking row 1 adds to
// it. The result is "001,002", in the order of the table and not in the order of the clicks.
TEST_F(FilterPickers, OpeningAPickerAgainStartsFromItsLastResult) {
    LookupDatabase lookup;
    runDialog([&](TfrmFiltroPesqSatisf& d) {
        user.click(d.rbtLServico);
        answerPicker({ 2 });
        user.click(d.btpServico);
        answerPicker({ 1 });
        user.click(d.btpServico);
        user.click(d.sbtCancel);
    });
    ASSERT_EQ(pickerItems.size(), 2u);
    EXPECT_EQ(pickerItems[1],
              (std::vector<std::string> { "001 - Buffet completo", "002 - Coquetel volante [x]" }));
    EXPECT_EQ(unit.stServico, "001,002");
}

TEST_F(FilterPickers, F9OnAListaButtonOpensItsPickerAndOtherKeysDoTheirUsualWork) {
    LookupDatabase lookup;
    runDialog([&](TfrmFiltroPesqSatisf& d) {
        user.focus(d.rbtLEvento);
        EXPECT_FALSE(d.btpEvento.enabled());
        answerPicker({ 2 });
        // The function keys have consecutive codes, so F1 + 8 is F9.
        user.pressKey(ui::Key::F1 + 8);
        EXPECT_EQ(unit.stEvento, "02");
        EXPECT_FALSE(d.rbtLEvento.checked()) << "F9 only opens the picker";
        user.pressKey(ui::Key::Space);
        EXPECT_TRUE(d.rbtLEvento.checked());
        EXPECT_TRUE(d.btpEvento.enabled());
        user.pressKey(ui::Key::F1 + 7); // F8: nothing
        user.click(d.sbtCancel);
    });
    EXPECT_EQ(pickerTitles, std::vector<std::string> { "Tipo de Evento" });
}

// The database has the tables but no rows. For each criterion the dialog must show its own
// message, open no picker and leave all three working lists as they were.
TEST_F(FilterPickers, AnEmptyTableIsSaidAndTheFocusGoesToItsListaButton) {
    LookupDatabase lookup(LookupDatabase::schema());
    struct Case {
        const char* lista;
        const char* picker;
        const char* message;
    };
    for (const Case& c : { Case { "rbtLCliente", "btpCliente", "Não há cliente cadastrado." },
                           Case { "rbtLServico", "btpServico", "Não há tipo de serviço cadastrado." },
                           Case { "rbtLEvento", "btpEvento", "Não há tipo de evento cadastrado." } }) {
        backend.clearMessages();
        unit = {};
        unit.stCliente = unit.stServico = unit.stEvento = "kept";
        // The record needs the same text as the unit state, because the first activation loads the
        // working lists from the record and would replace "kept" with an empty list.
        filtro.Cliente.Lista = filtro.Servico.Lista = filtro.Evento.Lista = "kept";
        runDialog([&](TfrmFiltroPesqSatisf& d) {
            user.click(*d.findComponent<ui::Control>(c.lista));
            // The click above has already put the focus on the "Lista" button. Moving it away
            // first means that finding it there again is the dialog's doing.
            user.focus(d.medDeIntervalo);
            user.click(*d.findComponent<ui::Control>(c.picker)); // no picker is queued: one would fail here
            EXPECT_EQ(focusedName(d), c.lista);
            user.click(d.sbtCancel);
        });
        ASSERT_EQ(backend.messages().size(), 1u) << c.message;
        EXPECT_EQ(backend.messages()[0].kind, ui::MessageKind::Error);
        EXPECT_EQ(backend.messages()[0].text, c.message);
        EXPECT_EQ(unit.stCliente + unit.stServico + unit.stEvento, "keptkeptkept");
    }
}

// Only the client table exists, so the event query fails. The error must appear as one message,
// and the dialog must remain usable up to a normal confirmation.
TEST_F(FilterPickers, ALocalDatabaseThatFailsIsShownAndTheDialogGoesOn) {
    LookupDatabase lookup("CREATE TABLE CLIENTE (CDCLIENTE VARCHAR(21), NMFANTCLIE VARCHAR(50));");
    int outcome = runDialog([&](TfrmFiltroPesqSatisf& d) {
        user.click(d.rbtLEvento);
        user.click(d.btpEvento);
        EXPECT_FALSE(d.modalFinished());
        user.click(d.rbtTEvento);
        user.type(d.medDeIntervalo, "3");
        user.click(d.sbtConfirma);
    });
    ASSERT_EQ(backend.messages().size(), 1u);
    EXPECT_EQ(backend.messages()[0].kind, ui::MessageKind::Error);
    EXPECT_EQ(outcome, ui::ModalResult::Ok);
    EXPECT_EQ(filtro.NrOrcamento.De, "0000000003");
}

} // namespace
} // namespace pqv::filter::test
