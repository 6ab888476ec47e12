/*
 * Drives the search dialog over a small data set and checks which row the cursor ends on. The
 * search helper queues the user's steps, then starts the search, and a scroll counter shows how
 * often the data set really moved. A hit moves it once; a failed or cancelled search must not move
 * it at all.
 */
#include "framework/Procura.h"
#include "framework/TfrmProcura.h"

#include "FrameworkUiFixture.h"
#include "TestTables.h"
#include "toolkit/ui/RadioButton.h"

#include <stdexcept>

namespace pqv::framework {
namespace {

class ProcuraTest : public test::FrameworkUiFixture {
protected:
    ProcuraTest() {
        test::loadTextRows(cdsOrca, { { "NRORCAEVENTO", 10 }, { "NMFANTCLIE", 50 } },
                           { { "0000000010", "Ana Festas" },
                             { "0000000011", "MARIA Eventos" },
                             { "0000000012", "Mariana" },
                             { "0000000013", "Élida" } });
        // Counts the cursor moves that listeners of the data set get to see.
        cdsOrca.afterScroll = [this](data::DataSet&) {
            ++scrolls;
        };
        cdsOrca.fieldByName("NMFANTCLIE").setDisplayLabel("Nome do Cliente");
    }

    void search(std::function<void(TfrmProcura&)> steps) {
        // Moves made while a test prepares its data, such as last(), are not counted.
        scrolls = 0;
        backend.queueModal([steps](ui::Form& form) { steps(static_cast<TfrmProcura&>(form)); });
        app.dispatch([&] { Procura(cdsOrca); });
    }

    // The dialog has one radio button for each searchable field, named after the field; an unknown
    // name throws instead of giving a null reference.
    static ui::RadioButton& fieldButton(TfrmProcura& form, const std::string& fieldName) {
        auto* button = form.findComponent<ui::RadioButton>("rbtCampo" + fieldName);
        if (!button)
            throw std::logic_error("no search button for " + fieldName);
        return *button;
    }

    data::DataSet cdsOrca { "cdsOrca" };
    int scrolls = 0;
};

TEST_F(ProcuraTest, TheDataSetMovesToTheFirstRowFound) {
    search([&](TfrmProcura& form) {
        ui::RadioButton& byName = fieldButton(form, "NMFANTCLIE");
        EXPECT_EQ(byName.caption(), "Nome do Cliente");
        user.click(byName);
        user.type(form.edtTexto, "mari");
        user.click(form.btnOk);
    });
    // "mari" fits rows 2 and 3, MARIA Eventos and Mariana, and the upper one wins.
    EXPECT_EQ(cdsOrca.recNo(), 2) << "letter case ignored, the first match from the top";
    // Rows that are only looked at must not raise the scroll event.
    EXPECT_EQ(scrolls, 1) << "one move";
}

TEST_F(ProcuraTest, TheFirstFieldIsSearchedUnlessAnotherIsChosen) {
    search([&](TfrmProcura& form) {
        EXPECT_TRUE(fieldButton(form, "NRORCAEVENTO").checked());
        user.type(form.edtTexto, "0000000013");
        user.click(form.btnOk);
    });
    EXPECT_EQ(cdsOrca.recNo(), 4);
}

TEST_F(ProcuraTest, AccentedLettersMatchIgnoringCase) {
    search([&](TfrmProcura& form) {
        user.click(fieldButton(form, "NMFANTCLIE"));
        // É and é differ in their UTF-8 bytes, so a comparison that folds only ASCII letters would
        // miss row 4.
        user.type(form.edtTexto, "éli");
        user.click(form.btnOk);
    });
    EXPECT_EQ(cdsOrca.recNo(), 4);
}

TEST_F(ProcuraTest, NothingFoundSaysSoAndTheDialogStaysOpen) {
    // Starts from the last row, so a search that leaves the cursor at the top would be noticed.
    cdsOrca.last();
    search([&](TfrmProcura& form) {
        user.type(form.edtTexto, "999");
        user.click(form.btnOk);
        EXPECT_TRUE(form.visible());
        EXPECT_EQ(messageTexts(), (std::vector<std::string> { "Nenhum registro encontrado." }));
        user.click(form.btnCancelar);
    });
    EXPECT_EQ(cdsOrca.recNo(), 4);
    EXPECT_EQ(scrolls, 0);
}

TEST_F(ProcuraTest, ACancelledSearchLeavesTheRow) {
    search([&](TfrmProcura& form) {
        user.type(form.edtTexto, "0000000012");
        user.click(form.btnCancelar);
    });
    EXPECT_EQ(cdsOrca.recNo(), 1);
    EXPECT_EQ(scrolls, 0);
}

TEST_F(ProcuraTest, AnEmptyDataSetOpensNoSearch) {
    data::DataSet empty("cdsVazio");
    empty.addField("A", data::FieldType::Text, 2);
    empty.open();
    // No steps are queued, as no dialog is expected to open; the search also ends without a
    // message.
    app.dispatch([&] { Procura(empty); });
    EXPECT_TRUE(backend.messages().empty());
}

} // namespace
} // namespace pqv::framework
