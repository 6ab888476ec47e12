/*
 * Drives PesquisaLista from the outside, the way a form would use it: the list goes in as text, a
 * simulated user works in the dialog, and the list and the returned bool are checked. The user's
 * steps are queued before the call, because the call returns only when the dialog has closed. Most
 * tests share the three event types of the fixture through pick; those that need other data queue
 * their steps and call PesquisaLista themselves. The last test checks the splitting and joining of
 * code lists without a dialog.
 */
#include "framework/PesquisaLista.h"
#include "framework/SqliteDatabase.h"
#include "framework/TADOIBQuery.h"
#include "framework/TfrmPesquisaLista.h"

#include "FrameworkUiFixture.h"
#include "TestTables.h"
#include "toolkit/data/DataSource.h"
#include "toolkit/ui/CheckBox.h"
#include "toolkit/ui/Key.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace pqv::framework {
namespace {

// Holds three event types with the cursor on the second, a row that neither a rewind to the first
// nor a run to the last would leave in place.
class PesquisaListaTest : public test::FrameworkUiFixture {
protected:
    PesquisaListaTest() {
        test::loadTextRows(qryTipoEvento, { { "CDTIPOEVENTO", 2 }, { "NMTIPOEVENTO", 30 } },
                           { { "01", "Casamento" }, { "02", "Formatura" }, { "03", "Aniversário" } });
        qryTipoEvento.next(); // the picker must leave the cursor where it is
    }

    // Runs the picker as a user action; `steps` work inside the dialog.
    bool pick(std::string& list, std::function<void(TfrmPesquisaLista&)> steps, bool singleChoice = false) {
        // The steps are copied into the queued call, while list and confirmed are used by
        // reference and are final once dispatch returns.
        backend.queueModal([&, steps](ui::Form& form) { steps(static_cast<TfrmPesquisaLista&>(form)); });
        bool confirmed = false;
        app.dispatch([&] {
            confirmed = PesquisaLista(dtsTipoEvento, "CDTIPOEVENTO", "Tipo de Evento", singleChoice, list);
        });
        return confirmed;
    }

    // Finds a box by its name, with rows counted from 1. A missing one throws with the row number,
    // which tells more than a null pointer used further on.
    static ui::CheckBox& item(ui::Form& form, int recNo) {
        auto* box = form.findComponent<ui::CheckBox>("chbItem" + std::to_string(recNo));
        if (!box)
            throw std::logic_error("no check box for row " + std::to_string(recNo));
        return *box;
    }

    data::DataSet qryTipoEvento { "qryTipoEvento" };
    data::DataSource dtsTipoEvento { &qryTipoEvento };
};

// The third row is clicked before the first, so a list built in click order would read "03,01".
// The cursor must still be on row 2 afterwards.
TEST_F(PesquisaListaTest, AConfirmedPickGivesTheCodesSeparatedByCommas) {
    std::string list;
    bool confirmed = pick(list, [&](TfrmPesquisaLista& form) {
        EXPECT_EQ(form.caption(), "Tipo de Evento");
        EXPECT_EQ(item(form, 1).caption(), "01 - Casamento");
        EXPECT_EQ(item(form, 3).caption(), "03 - Aniversário");
        user.click(item(form, 3));
        user.click(item(form, 1));
        user.click(form.btnOk);
    });
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(list, "01,03") << "in the data set's order";
    EXPECT_EQ(qryTipoEvento.recNo(), 2);
}

// Leaves the dialog by the button and then by closing the window. Both times boxes were changed
// first, so an unchanged "02" shows that nothing is written before the confirmation.
TEST_F(PesquisaListaTest, ACancelledPickLeavesTheListAsItWas) {
    std::string list = "02";
    bool confirmed = pick(list, [&](TfrmPesquisaLista& form) {
        user.click(item(form, 1));
        user.click(item(form, 2));
        user.click(form.btnCancelar);
    });
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(list, "02");

    confirmed = pick(list, [&](TfrmPesquisaLista& form) {
        user.click(item(form, 3));
        user.closeForm(form);
    });
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(list, "02");
}

TEST_F(PesquisaListaTest, TheListComesInChecked) {
    // Blanks around a code are ignored, so " 02 " checks row 2. The code 99 has no row and
    // therefore no box, and since the new list is built from the checked boxes, it drops out.
    std::string list = " 02 ,03,99";
    pick(list, [&](TfrmPesquisaLista& form) {
        EXPECT_FALSE(item(form, 1).checked());
        EXPECT_TRUE(item(form, 2).checked());
        EXPECT_TRUE(item(form, 3).checked());
        user.click(item(form, 3));
        user.click(form.btnOk);
    });
    EXPECT_EQ(list, "02") << "a code that is not in the table is not kept";
}

// An empty list with a true result is a valid answer, different from a cancelled pick. The second
// pick starts from that empty list, so all three codes come from btnMarcarTodos.
TEST_F(PesquisaListaTest, UncheckingEverythingGivesTheEmptyList) {
    std::string list = "01,02";
    bool confirmed = pick(list, [&](TfrmPesquisaLista& form) {
        user.click(form.btnDesmarcarTodos);
        user.click(form.btnOk);
    });
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(list, "");
    pick(list, [&](TfrmPesquisaLista& form) {
        user.click(form.btnMarcarTodos);
        user.click(form.btnOk);
    });
    EXPECT_EQ(list, "01,02,03");
}

// The click on row 3 has to take the check from row 1, both on the screen and in the list
// returned.
TEST_F(PesquisaListaTest, ASingleChoiceKeepsOneRowChecked) {
    std::string list;
    pick(
        list,
        [&](TfrmPesquisaLista& form) {
            user.click(item(form, 1));
            user.click(item(form, 3));
            EXPECT_FALSE(item(form, 1).checked());
            user.click(form.btnOk);
        },
        true);
    EXPECT_EQ(list, "03");
}

// 320 clients, coded 001 to 320, of eight kinds in turn ("Buffet 001", "Colégio 002", ...).
void loadClients(data::DataSet& clients) {
    static const char* const kinds[] = { "Buffet", "Colégio",   "Condomínio",  "Hotel",
                                         "Igreja", "Instituto", "Laboratório", "Óptica" };
    clients.addField("CDCLIENTE", data::FieldType::Text, 3);
    clients.addField("NMFANTCLIE", data::FieldType::Text, 50);
    clients.createDataSet();
    // The kinds repeat every eight rows, so each initial letter has many matches at known
    // distances: the hotels are 4, 12, 20 and so on.
    for (int i = 1; i <= 320; ++i) {
        // Three digits and the closing zero; 320 is the largest number, so none is cut off.
        char code[4];
        std::snprintf(code, sizeof code, "%03d", i);
        clients.append();
        clients.fieldByName("CDCLIENTE").setAsString(code);
        // Client 12 gives (12 - 1) % 8 = 3, the fourth kind: "Hotel 012".
        clients.fieldByName("NMFANTCLIE").setAsString(std::string(kinds[(i - 1) % 8]) + " " + code);
        clients.post();
    }
    // Appending leaves the cursor on the last client, so it is put back on the first.
    clients.first();
}

// Plays one long run of keys in a single dialog and compares the caption of the focused entry
// after each step. It queues its own steps because pick is tied to the event types.
TEST_F(PesquisaListaTest, AmongManyEntriesTheArrowsMoveAndTypedLettersFindOne) {
    data::DataSet clients { "qryCliente" };
    loadClients(clients);
    data::DataSource source { &clients };
    std::string list;
    backend.queueModal([&](ui::Form& form) {
        auto& picker = static_cast<TfrmPesquisaLista&>(form);
        // Looks for the box that has the focus and gives its caption; if the focus is on no entry,
        // the text returned matches no expected caption and the step fails.
        auto focusedEntry = [&] {
            for (int i = 0; i < picker.itemCount(); ++i) {
                if (picker.activeControl() == &picker.item(i))
                    return picker.item(i).caption();
            }
            return std::string("nenhuma entrada");
        };
        ASSERT_EQ(picker.itemCount(), 320);
        EXPECT_EQ(focusedEntry(), "001 - Buffet 001");
        struct Step {
            const char* keys; // typed text, or a key name after '#'
            const char* entry;
        };
        // The steps build on each other: each starts on the entry where the one before ended, with
        // the letters typed so far, so one added or moved changes those after it. For "257" the
        // "2" continues nothing and starts anew, going from 019 to 200; "25" then leads to 250 and
        // "257" to 257.
        const Step steps[] = {
            { "#Down", "002 - Colégio 002" },
            { "#End", "320 - Óptica 320" },
            { "#Home", "001 - Buffet 001" },
            { "#PageDown", "012 - Hotel 012" }, // a page: the eleven entries the box shows
            { "#Up", "011 - Condomínio 011" },
            { "#PageUp", "001 - Buffet 001" },
            { "h", "004 - Hotel 004" },      // the first letter finds the next entry with it
            { "h", "012 - Hotel 012" },      // again: the one after
            { "co", "018 - Colégio 018" },   // letters add up
            { "n", "019 - Condomínio 019" }, // "con": the next that continues them
            { "257", "257 - Buffet 257" },   // a code
            { "ó", "264 - Óptica 264" },
            { "x", "264 - Óptica 264" }, // nothing starts with it: the focus stays
            { "i", "269 - Igreja 269" },
        };
        for (const Step& step : steps) {
            // The second character is enough to tell the keys apart, except for the two page keys,
            // which both begin with P and are compared whole.
            if (step.keys[0] == '#')
                user.pressKey(step.keys[1] == 'D'                     ? ui::Key::Down
                              : step.keys[1] == 'E'                   ? ui::Key::End
                              : step.keys[1] == 'H'                   ? ui::Key::Home
                              : step.keys[1] == 'U'                   ? ui::Key::Up
                              : std::string(step.keys) == "#PageDown" ? ui::Key::PageDown
                                                                      : ui::Key::PageUp);
            else
                user.typeText(step.keys);
            EXPECT_EQ(focusedEntry(), step.entry) << step.keys;
        }
        // The list came in empty, so this is the only box checked, and the result must be the code
        // 269 alone.
        user.pressKey(ui::Key::Space); // checks the entry found
        user.pressKey(ui::Key::Return);
    });
    bool confirmed = false;
    app.dispatch([&] { confirmed = PesquisaLista(source, "CDCLIENTE", "Cliente", false, list); });
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(list, "269");
    EXPECT_TRUE(messageTexts().empty());
}

// Both keys are pressed while the focus is on a check box that was just clicked, not on a button.
// Enter adds "03" to the list; after Escape the click on row 1 has no effect.
TEST_F(PesquisaListaTest, EnterConfirmsAndEscapeCancels) {
    std::string list = "02";
    EXPECT_TRUE(pick(list, [&](TfrmPesquisaLista& form) {
        user.click(item(form, 3));
        user.pressKey(ui::Key::Return);
    }));
    EXPECT_EQ(list, "02,03");
    EXPECT_FALSE(pick(list, [&](TfrmPesquisaLista& form) {
        user.click(item(form, 1));
        user.pressKey(ui::Key::Escape);
    }));
    EXPECT_EQ(list, "02,03");
}

// The dialog is looked up by name in the application, so one that was merely hidden would still be
// found.
TEST_F(PesquisaListaTest, TheDialogIsGoneAfterThePick) {
    std::string list;
    pick(list, [&](TfrmPesquisaLista& form) { user.click(form.btnOk); });
    EXPECT_EQ(app.findComponent("frmPesquisaLista"), nullptr);
}

TEST_F(PesquisaListaTest, AClosedQueryIsOpenedFirst) {
    // Declared before the query that uses it, so it outlives it; the table exists only in memory.
    SqliteDatabase database(":memory:", SqliteDatabase::Mode::ReadWrite);
    database.execute("CREATE TABLE TIPOSERVEVEN (CDTPSERVEVEN CHAR(3), NMTPSERVEVEN VARCHAR(30));"
                     "INSERT INTO TIPOSERVEVEN VALUES ('1', 'Buffet'), ('2', 'Decoração');");
    TADOIBQuery qryTipoServico("qryTipoServico");
    qryTipoServico.setDatabase(&database);
    // The query gets its text but is not opened here, so the entries can only appear if
    // PesquisaLista opens it. The ORDER BY fixes which service is row 2.
    qryTipoServico.setSql(
        { "SELECT ", "  CDTPSERVEVEN, NMTPSERVEVEN ", "FROM ", "  TIPOSERVEVEN", "ORDER BY CDTPSERVEVEN" });
    data::DataSource dtsTipoServico(&qryTipoServico);
    std::string list;
    backend.queueModal([&](ui::Form& form) {
        EXPECT_EQ(item(form, 2).caption(), "2 - Decoração") << "codes lose their padding";
        user.click(item(form, 2));
        user.click(static_cast<TfrmPesquisaLista&>(form).btnOk);
    });
    app.dispatch([&] { PesquisaLista(dtsTipoServico, "CDTPSERVEVEN", "Tipo de Serviço", false, list); });
    EXPECT_EQ(list, "2");
}

// Empty pieces and pieces of blanks alone give no code, so " , ," is as empty as "". Joining puts
// no blanks after the commas, and no codes give the empty text.
TEST(CodeList, SplitsAndJoins) {
    EXPECT_EQ(splitCodeList(""), std::vector<std::string> {});
    EXPECT_EQ(splitCodeList(" , ,"), std::vector<std::string> {});
    EXPECT_EQ(splitCodeList("01, 02 ,,03"), (std::vector<std::string> { "01", "02", "03" }));
    EXPECT_EQ(joinCodeList({ "01", "02" }), "01,02");
    EXPECT_EQ(joinCodeList({}), "");
}

} // namespace
} // namespace pqv::framework
