/*
 * Drives data-bound controls with simulated keys, clicks and focus changes, and checks both what
 * they show and what they do to the data set. Each fixture adds its control to the shared form,
 * and the tests compare state, text and the order of entries in trace. Calls made by code go
 * through app.dispatch, while user stands for the person at the keyboard and mouse. Several tests
 * veto a step by throwing data::Abort from an event and then check that nothing after that step
 * happened.
 */
#include "DataAwareFixture.h"

#include "toolkit/data/Abort.h"
#include "toolkit/data/DataSetError.h"
#include "toolkit/ui/DBMemo.h"
#include "toolkit/ui/DBNavigator.h"
#include "toolkit/ui/DBText.h"
#include "toolkit/ui/Key.h"

namespace pqv::ui::test {
namespace {

using data::DataSetState;
using Events = std::vector<std::string>;

class DBMemoTest : public DataAwareFixture {
protected:
    DBMemo& memo = form.create<DBMemo>("dreObservacao");

    void SetUp() override {
        memo.setParent(&form);
        memo.setDataSource(&source);
        memo.setDataField("TXRESPINSAUD");
        // Drops what binding the memo may have recorded, so a test's trace starts with its own
        // first action.
        trace.clear();
    }
};

TEST_F(DBMemoTest, ShowsTheFieldOfTheCurrentRow) {
    EXPECT_EQ(memo.text(), "");
    app.dispatch([&] { sheet.last(); });
    EXPECT_EQ(memo.text(), "sem queixas");
}

TEST_F(DBMemoTest, TypingPutsTheDataSetIntoEditAndThePostWritesTheText) {
    user.type(memo, "ok");
    EXPECT_EQ(sheet.state(), DataSetState::Edit);
    EXPECT_EQ(trace, (Events { "BeforeEdit", "AfterEdit" }));
    // Typing has only opened the edit. The field's change appears before BeforePost, which shows
    // that post first collects the memo's pending text and then runs its own events.
    app.dispatch([&] { sheet.post(); });
    EXPECT_EQ(sheet.fieldByName("TXRESPINSAUD").asString(), "ok");
    EXPECT_EQ(trace, (Events { "BeforeEdit", "AfterEdit", "DC:TXRESPINSAUD", "BeforePost", "AfterPost" }));
}

TEST_F(DBMemoTest, LeavingTheMemoWritesTheTextWithoutPosting) {
    user.type(memo, "bom");
    // Moving the focus writes the text to the field, but the row stays in Edit until something
    // posts or cancels it.
    user.focus(outside);
    EXPECT_EQ(sheet.fieldByName("TXRESPINSAUD").asString(), "bom");
    EXPECT_EQ(sheet.state(), DataSetState::Edit);
}

TEST_F(DBMemoTest, RefusedWriteOnExitKeepsTheFocus) {
    // The field is written while the memo is being left, so an Abort thrown here stops the focus
    // change as well.
    sheet.fieldByName("TXRESPINSAUD").onValidate = [](data::Field&) {
        throw data::Abort();
    };
    user.type(memo, "x");
    user.focus(outside);
    EXPECT_EQ(form.activeControl(), &memo);
}

TEST_F(DBMemoTest, KeyDownFilterCanKeepDeleteFromStartingAnEdit) {
    app.dispatch([&] { sheet.last(); });
    trace.clear();
    // Setting key to 0 swallows the key before the memo acts on it. The filter applies only in
    // Browse, so Delete still works once an edit is open, and Backspace is let through in either
    // state.
    memo.onKeyDown = [this](Control&, int& key, ShiftState) {
        if (key == Key::Delete && sheet.state() == DataSetState::Browse)
            key = 0;
    };
    user.pressKey(memo, Key::Delete);
    EXPECT_EQ(sheet.state(), DataSetState::Browse);
    EXPECT_EQ(memo.text(), "sem queixas");
    user.pressKey(memo, Key::Back);
    EXPECT_EQ(sheet.state(), DataSetState::Edit);
    // A single Backspace leaves the memo empty, not just one character shorter.
    EXPECT_EQ(memo.text(), "");
}

TEST_F(DBMemoTest, VetoedEditRefusesTheKeystroke) {
    // Replaces the recording handler of the fixture. The Abort keeps the data set in Browse, and
    // the memo must then drop the character too, or it would show text that no edit holds.
    sheet.beforeEdit = [](data::DataSet&) {
        throw data::Abort();
    };
    user.type(memo, "x");
    EXPECT_EQ(memo.text(), "");
    EXPECT_EQ(sheet.state(), DataSetState::Browse);
}

TEST_F(DBMemoTest, EscapeRestoresTheFieldsText) {
    user.type(memo, "rascunho");
    user.pressKey(Key::Escape);
    EXPECT_EQ(memo.text(), "");
}

// The observation holds 200 characters: typing and pasting stop there, without an error box.
TEST_F(DBMemoTest, TypingAndPastingStopAtTheFieldsSize) {
    const std::string full(200, 'a');
    // Types 203 characters; the last three find no room and are dropped.
    user.type(memo, full + "bcd");
    EXPECT_EQ(memo.text(), full);
    user.pressKey(Key::Return); // a line break would not fit either
    EXPECT_EQ(memo.text(), full);
    // Two Backspaces leave 198 characters, so of the pasted "xyz" only "xy" fits within 200.
    user.pressKey(Key::Back);
    user.pressKey(Key::Back);
    backend.setClipboardText("xyz");
    user.pressKey(Key::Insert, Modifier::Shift);
    EXPECT_EQ(memo.text(), std::string(198, 'a') + "xy");
    user.focus(outside);
    EXPECT_EQ(sheet.fieldByName("TXRESPINSAUD").asString(), std::string(198, 'a') + "xy");
    EXPECT_TRUE(backend.messages().empty());
    // A smaller limit of the memo's own stays; code still gets the field's check.
    memo.setMaxLength(5);
    EXPECT_EQ(memo.maxLength(), 5);
    // Zero removes the memo's own limit, and maxLength reports the field's size of 200 again.
    memo.setMaxLength(0);
    EXPECT_EQ(memo.maxLength(), 200);
    EXPECT_THROW(sheet.fieldByName("TXRESPINSAUD").setAsString(std::string(201, 'a')), data::DataSetError);
}

TEST_F(DBMemoTest, WithoutAutoEditTypingIsRefused) {
    source.setAutoEdit(false);
    user.type(memo, "x");
    EXPECT_EQ(memo.text(), "");
    EXPECT_EQ(sheet.state(), DataSetState::Browse);
}

// Field::focusControl: the focus goes to the control that shows the field; a grid also selects the
// field's column.
class FocusControlTest : public DBMemoTest {};

TEST_F(FocusControlTest, FocusGoesToTheGridOnTheFieldsColumnOrToTheMemo) {
    // The fixture leaves the focus in the grid. It is moved away before tracing starts, so that
    // the first recorded entry is the grid being entered.
    user.focus(outside);
    traceFocus(grid);
    traceFocus(memo);
    app.dispatch([&] { sheet.fieldByName("NMRESPINSPEC").focusControl(); });
    EXPECT_EQ(form.activeControl(), &grid);
    EXPECT_EQ(grid.selectedIndex(), 2);
    app.dispatch([&] { sheet.fieldByName("TXRESPINSAUD").focusControl(); });
    EXPECT_EQ(form.activeControl(), &memo);
    EXPECT_EQ(trace, (Events { "dbgPesquisa.enter", "dbgPesquisa.exit", "dreObservacao.enter" }));
}

TEST_F(FocusControlTest, AFieldWithoutAControlThatCanTakeTheFocusLeavesTheFocusAlone) {
    user.focus(outside);
    grid.column(2).setVisible(false);
    memo.setEnabled(false);
    app.dispatch([&] {
        sheet.fieldByName("NMRESPINSPEC").focusControl(); // its column is hidden
        sheet.fieldByName("TXRESPINSAUD").focusControl(); // the memo is disabled
        // The data set's own call reports by its result whether a control took the focus; the
        // field's call above gives the test nothing to check but the form's active control.
        EXPECT_FALSE(sheet.focusControl(sheet.fieldByName("TXRESPINSAUD")));
    });
    EXPECT_EQ(form.activeControl(), &outside);
    EXPECT_TRUE(backend.messages().empty());
}

class DBTextTest : public DataAwareFixture {};

TEST_F(DBTextTest, ShowsTheDisplayTextAndFollowsTheCurrentRow) {
    DBText& label = form.create<DBText>("dbtNome");
    label.setParent(&form);
    label.setDataSource(&source);
    label.setDataField("NMINSPECAO");
    // The brackets are added only when display is true, so finding them in the label proves that
    // it asks for the display text and not the plain value.
    sheet.fieldByName("NMINSPECAO").onGetText = [](data::Field& f, std::string& text, bool display) {
        text = display ? "[" + f.asString() + "]" : f.asString();
    };
    int refreshes = 0;
    label.changed.connect(
        [&](Control&, ControlChange change) { refreshes += change == ControlChange::Text; });
    EXPECT_EQ(label.text(), "[Pontualidade]");
    app.dispatch([&] { sheet.next(); });
    EXPECT_EQ(label.text(), "[Cardápio]");
    // Only a lower bound: one move may cause more than one text notice.
    EXPECT_GE(refreshes, 1);
    app.dispatch([&] { sheet.close(); });
    EXPECT_EQ(label.text(), "");
}

class DBNavigatorTest : public DataAwareFixture {
protected:
    DBNavigator& nav = form.create<DBNavigator>("dbnPadrao");

    void SetUp() override {
        nav.setParent(&form);
        nav.setDataSource(&source);
        nav.beforeAction = [this](Control&, NavigateButton b) {
            trace.push_back("before " + navigateButtonName(b));
        };
        nav.onButtonClick = [this](Control&, NavigateButton b) {
            // Adds the record number at the time of the event, which shows whether the click event
            // runs after the move: from row 1, Next gives "click Next at 2".
            trace.push_back("click " + navigateButtonName(b) + " at " + std::to_string(sheet.recNo()));
        };
        trace.clear();
    }
};

TEST_F(DBNavigatorTest, ClickRunsBeforeActionThenTheActionThenTheClickEvent) {
    user.clickNavigator(nav, NavigateButton::Next);
    EXPECT_EQ(trace, (Events { "before Next", "BeforeScroll", "AfterScroll", "click Next at 2" }));
    // Clicking the navigator must not take the focus from the grid.
    EXPECT_EQ(form.activeControl(), &grid);
}

TEST_F(DBNavigatorTest, AbortInBeforeActionCancelsTheActionAndTheClick) {
    nav.beforeAction = [](Control&, NavigateButton) {
        throw data::Abort();
    };
    user.clickNavigator(nav, NavigateButton::Next);
    // The scroll and click recorders are still attached here, so an empty trace means that neither
    // of them ran.
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(sheet.recNo(), 1);
}

TEST_F(DBNavigatorTest, FailingActionSkipsTheClick) {
    sheet.beforeScroll = [](data::DataSet&) {
        // Unlike Abort, an ordinary exception is shown to the user, hence the one message expected
        // below. Last has already announced itself through beforeAction, but its click event is
        // skipped.
        throw std::runtime_error("Falha");
    };
    user.clickNavigator(nav, NavigateButton::Last);
    EXPECT_EQ(trace, Events { "before Last" });
    EXPECT_EQ(backend.messages().size(), 1u);
}

TEST_F(DBNavigatorTest, DeleteAsksFirstAndTheClickRunsEitherWay) {
    // Queued before the click, because the click itself opens the question. With this answer no
    // BeforeDelete is recorded and the three rows stay, yet the click event still runs.
    backend.queueAnswer("Cancelar");
    user.clickNavigator(nav, NavigateButton::Delete);
    EXPECT_EQ(trace, (Events { "before Delete", "click Delete at 1" }));
    EXPECT_EQ(sheet.recordCount(), 3);
    EXPECT_EQ(backend.messages().at(0).text, "Excluir registro?");
}

TEST_F(DBNavigatorTest, ButtonsFollowTheDataSetsState) {
    using B = NavigateButton;
    // Collects the enabled buttons in the order listed here, so the expected vectors must keep
    // that order.
    auto enabled = [&] {
        std::vector<B> result;
        for (B b :
             { B::First, B::Prior, B::Next, B::Last, B::Insert, B::Delete, B::Edit, B::Post, B::Cancel })
            if (nav.buttonEnabled(b))
                result.push_back(b);
        return result;
    };
    EXPECT_EQ(enabled(), (std::vector<B> { B::Next, B::Last, B::Insert, B::Delete, B::Edit }));
    app.dispatch([&] { sheet.last(); });
    EXPECT_EQ(enabled(), (std::vector<B> { B::First, B::Prior, B::Insert, B::Delete, B::Edit }));
    app.dispatch([&] { sheet.edit(); });
    // During an edit, Edit gives way to Post and Cancel; Next and Last stay off because the row is
    // still the last one.
    EXPECT_EQ(enabled(), (std::vector<B> { B::First, B::Prior, B::Insert, B::Delete, B::Post, B::Cancel }));
    app.dispatch([&] {
        // The edit is cancelled before the data set becomes read-only. What remains enabled is
        // movement back from the last row.
        sheet.cancel();
        sheet.setReadOnly(true);
    });
    EXPECT_EQ(enabled(), (std::vector<B> { B::First, B::Prior }));
    app.dispatch([&] { sheet.close(); });
    EXPECT_TRUE(enabled().empty());
    trace.clear();
    // Clicking a disabled button must not even reach beforeAction, which would have left an entry.
    user.clickNavigator(nav, B::First);
    EXPECT_TRUE(trace.empty());
}

} // namespace
} // namespace pqv::ui::test
