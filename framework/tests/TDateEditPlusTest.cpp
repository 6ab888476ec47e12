/*
 * Types into a masked date edit and sets it from code, then compares its text, its day count and
 * its errors. An empty edit stands for the zero date and passes the check, while a partial or
 * impossible date raises an error that quotes what the edit shows. The fixture runs that check
 * when the edit loses the focus, as a form does, so moving the focus is part of several tests. A
 * second edit exists to take the focus away.
 */
#include "framework/TDateEditPlus.h"
#include "framework/InvalidDateError.h"
#include "framework/TextRoutines.h"

#include "FrameworkUiFixture.h"
#include "toolkit/ui/Edit.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/Key.h"

namespace pqv::framework {
namespace {

// Days count from 30/12/1899. 01/01/2000 is 36526; 24 years with 6 leap days add 8766, giving
// 45292 for 01/01/2024, and 59 more days reach 29/02/2024.
constexpr double leapDay2024 = 45351; // 29/02/2024

class DateEditTest : public test::FrameworkUiFixture {
protected:
    ui::Form& form = app.createForm<ui::Form>("frmDatas");
    TDateEditPlus& depDeEvento = form.create<TDateEditPlus>("depDeEvento");
    ui::Edit& edtOutro = form.create<ui::Edit>("edtOutro");

    void SetUp() override {
        depDeEvento.setParent(&form);
        edtOutro.setParent(&form);
        depDeEvento.onExit = [this](ui::Control&) {
            depDeEvento.CheckValidDate();
        };
        app.dispatch([&] { form.show(); });
        user.focus(edtOutro);
    }

    // Takes digits only, since the mask supplies the slashes. The focus leaves the edit first so
    // that typing starts as a fresh entry.
    void typeDate(const char* digits) {
        user.focus(edtOutro);
        depDeEvento.setText("");
        user.type(depDeEvento, digits);
    }
};

TEST_F(DateEditTest, AnEmptyEditReadsBlankAndGivesTheZeroDate) {
    EXPECT_EQ(depDeEvento.text(), "");
    EXPECT_TRUE(EmptyString(depDeEvento.text()));
    // text() is empty for a blank edit, while editText() shows the mask with its placeholders.
    EXPECT_EQ(depDeEvento.editText(), "__/__/____");
    EXPECT_EQ(depDeEvento.GetDate(), 0.0);
    EXPECT_NO_THROW(depDeEvento.CheckValidDate());
}

TEST_F(DateEditTest, TheZeroDateShowsEmpty) {
    depDeEvento.SetDate(leapDay2024);
    depDeEvento.SetDate(0);
    EXPECT_EQ(depDeEvento.text(), "");
    EXPECT_EQ(depDeEvento.editText(), "__/__/____");
}

TEST_F(DateEditTest, TypedDateReadsAsItsDayCount) {
    typeDate("29022024");
    EXPECT_EQ(depDeEvento.text(), "29/02/2024");
    EXPECT_TRUE(depDeEvento.hasValidDate());
    EXPECT_EQ(depDeEvento.GetDate(), leapDay2024);
}

TEST_F(DateEditTest, SetDateShowsDayMonthYear) {
    struct Case {
        double days;
        const char* text;
    };
    // The cases lie around the zero day: 1 is 31/12/1899 and -1 is 29/12/1899. Day 0 itself is
    // left out because it shows as empty.
    for (Case c : { Case { leapDay2024, "29/02/2024" }, Case { 1, "31/12/1899" }, Case { -1, "29/12/1899" },
                    Case { 2, "01/01/1900" }, Case { 36526, "01/01/2000" } }) {
        depDeEvento.SetDate(c.days);
        EXPECT_EQ(depDeEvento.text(), c.text) << c.days;
        EXPECT_EQ(depDeEvento.GetDate(), c.days) << c.text;
    }
}

TEST_F(DateEditTest, TheTimeOfDayIsDroppedUnlessKept) {
    // The fraction is the time of day, 0.75 being 18:00. It is lost when the date is set, unless
    // keeping it was switched on before.
    depDeEvento.SetDate(leapDay2024 + 0.75);
    EXPECT_EQ(depDeEvento.text(), "29/02/2024");
    EXPECT_EQ(depDeEvento.GetDate(), leapDay2024);
    depDeEvento.setKeepTime(true);
    depDeEvento.SetDate(leapDay2024 + 0.75);
    EXPECT_EQ(depDeEvento.GetDate(), leapDay2024 + 0.75);
}

TEST_F(DateEditTest, AnImpossibleDateIsAClearErrorAndKeepsTheFocus) {
    typeDate("31022024");
    EXPECT_FALSE(depDeEvento.hasValidDate());
    user.focus(edtOutro);
    EXPECT_EQ(form.activeControl(), &depDeEvento) << "the exit check keeps the focus in the edit";
    ASSERT_EQ(backend.messages().size(), 1u);
    EXPECT_EQ(backend.messages()[0].kind, ui::MessageKind::Error);
    EXPECT_EQ(backend.messages()[0].text, "31/02/2024 não é uma data válida.");
    EXPECT_THROW(depDeEvento.GetDate(), InvalidDateError);
}

TEST_F(DateEditTest, CheckValidDateRefusesEveryDateThatCannotBe) {
    // Each date breaks one rule: a day its month does not have, 29 February outside a leap year,
    // day or month 0, month 13, day 32 or year 0. The last three are unfinished; "120320" shows
    // that a two-digit year is not completed to 2020.
    for (const char* digits : { "31022024", "29022023", "31042024", "00012024", "01002024", "01132024",
                                "32012024", "01010000", "1203", "120320", "1" }) {
        typeDate(digits);
        backend.clearMessages();
        user.focus(edtOutro);
        try {
            depDeEvento.CheckValidDate();
            ADD_FAILURE() << digits << " passed as a date";
        } catch (const InvalidDateError& error) {
            EXPECT_EQ(error.what(), depDeEvento.editText() + " não é uma data válida.") << digits;
        }
        // Blanks the edit before the next round, because a wrong date would fail the exit check as
        // soon as typeDate moves the focus.
        depDeEvento.setText("");
    }
}

TEST_F(DateEditTest, CheckValidDateFromElsewhereFocusesTheEdit) {
    // The text is set from code while the other edit has the focus, so no exit event is involved.
    // The check itself must move the focus, and the dispatch shows the raised error as one
    // message.
    depDeEvento.setText("31/02/2024");
    user.focus(edtOutro);
    app.dispatch([&] { depDeEvento.CheckValidDate(); });
    EXPECT_EQ(form.activeControl(), &depDeEvento);
    EXPECT_EQ(messageTexts(), (std::vector<std::string> { "31/02/2024 não é uma data válida." }));
}

TEST_F(DateEditTest, APartlyTypedDateShowsWhatIsMissing) {
    typeDate("1203");
    // Missing digits read as blanks in text(), which keeps the value from counting as empty, and
    // as underscores in the error message.
    EXPECT_EQ(depDeEvento.text(), "12/03/    ");
    EXPECT_FALSE(EmptyString(depDeEvento.text()));
    EXPECT_THROW(depDeEvento.CheckValidDate(), InvalidDateError);
    try {
        depDeEvento.GetDate();
    } catch (const InvalidDateError& error) {
        EXPECT_STREQ(error.what(), "12/03/____ não é uma data válida.");
    }
}

TEST_F(DateEditTest, AValidDateTakesTheValidColourAndNamesItsWeekday) {
    depDeEvento.setValidDateColor(ui::colors::Blue);
    depDeEvento.setWeekdayNames({ "Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado" });
    // Seven digits leave the year one short, so there is no valid date yet and neither colour nor
    // weekday appears. The eighth digit completes it, and deleting that digit takes the colour
    // away again.
    typeDate("2902202");
    EXPECT_EQ(depDeEvento.fontColor(), ui::colors::Default);
    EXPECT_EQ(depDeEvento.weekdayText(), "");
    user.typeText("4");
    EXPECT_EQ(depDeEvento.fontColor(), ui::colors::Blue);
    EXPECT_EQ(depDeEvento.weekdayText(), "Quinta");
    user.pressKey(ui::Key::Back);
    EXPECT_EQ(depDeEvento.fontColor(), ui::colors::Default);
    // Three days after Thursday 29/02/2024 is Sunday 03/03/2024, the first entry in the list of
    // names. Setting the date from code updates the colour and weekday just as typing does.
    depDeEvento.SetDate(leapDay2024 + 3);
    EXPECT_EQ(depDeEvento.weekdayText(), "Domingo");
    EXPECT_EQ(depDeEvento.fontColor(), ui::colors::Blue);
}

} // namespace
} // namespace pqv::framework
