/*
 * Drives a data-aware grid through the simulated user and compares the data set's recorded events,
 * the current row, the state and the cell texts. Most important is the order in trace: "DC:"
 * entries mark a field being written, and stand between the start of an edit and its post. A test
 * clears trace after its preparation, so that the comparison covers just the action under test.
 * Row numbers count from 0, and the fixture starts on row 0 of three.
 */
#include "DataAwareFixture.h"

#include "toolkit/data/Abort.h"
#include "toolkit/ui/Key.h"

namespace pqv::ui::test {
namespace {

using data::DataSetState;
using Events = std::vector<std::string>;

class DBGridTest : public DataAwareFixture {
protected:
    // Clicks the row in the current column, so the column stays as it was. The click itself can
    // scroll or post, therefore the trace is cleared afterwards.
    void goToRow(int row) {
        user.selectCell(grid, row, grid.selectedIndex());
        trace.clear();
    }
};

TEST_F(DBGridTest, ShowsRowsAndCellsWithoutMovingTheCursor) {
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.currentRow(), 0);
    EXPECT_EQ(grid.cellText(1, 1), "Cardápio");
    EXPECT_EQ(grid.cellText(2, 2), "Ótimo");
    EXPECT_EQ(grid.cellTextView(2, 2), "Ótimo");
    EXPECT_EQ(grid.cellTextView(0, 1), grid.cellText(0, 1));
    EXPECT_EQ(grid.titleText(1), "Descrição do Indicador");
    // The data set counts records from 1, so this is grid row 0: reading cells of rows 1 and 2 has
    // not moved the cursor.
    EXPECT_EQ(sheet.recNo(), 1);
    EXPECT_TRUE(trace.empty());
}

TEST_F(DBGridTest, OwnKeysRunTheDataSetsEventsInOrder) {
    // The keys are pressed one after the other from startRow; events is the whole sequence they
    // cause, and row, state and rows describe the end.
    struct Case {
        const char* what;
        int startRow;
        std::vector<int> keys;
        Events events;
        int row;
        DataSetState state;
        int rows;
    };
    // Appending from row 2 makes row 3 current among four rows, and cancelling returns to row 2 of
    // three. Insert on row 1 puts the new row at index 1 and pushes the old one down; Down then
    // cancels instead of moving, so the old row is back at index 1 and the index does not change.
    const std::vector<Case> cases {
        { "Down moves to the next row",
          0,
          { Key::Down },
          { "BeforeScroll", "AfterScroll" },
          1,
          DataSetState::Browse,
          3 },
        { "Down on the last row appends",
          2,
          { Key::Down },
          { "BeforeInsert", "BeforeScroll", "AfterInsert", "AfterScroll" },
          3,
          DataSetState::Insert,
          4 },
        { "Down on an untouched appended row does nothing",
          2,
          { Key::Down, Key::Down },
          { "BeforeInsert", "BeforeScroll", "AfterInsert", "AfterScroll" },
          3,
          DataSetState::Insert,
          4 },
        { "Up on an untouched appended row cancels it",
          2,
          { Key::Down, Key::Up },
          { "BeforeInsert", "BeforeScroll", "AfterInsert", "AfterScroll", "BeforeCancel", "BeforeScroll",
            "AfterCancel", "AfterScroll" },
          2,
          DataSetState::Browse,
          3 },
        { "Up moves to the previous row",
          2,
          { Key::Up },
          { "BeforeScroll", "AfterScroll" },
          1,
          DataSetState::Browse,
          3 },
        { "Insert inserts before the current row",
          1,
          { Key::Insert },
          { "BeforeInsert", "BeforeScroll", "AfterInsert", "AfterScroll" },
          1,
          DataSetState::Insert,
          4 },
        { "Down on an untouched inserted row in the middle cancels it",
          1,
          { Key::Insert, Key::Down },
          { "BeforeInsert", "BeforeScroll", "AfterInsert", "AfterScroll", "BeforeCancel", "BeforeScroll",
            "AfterCancel", "AfterScroll" },
          1,
          DataSetState::Browse,
          3 },
        { "Escape cancels an untouched new row",
          2,
          { Key::Down, Key::Escape },
          { "BeforeInsert", "BeforeScroll", "AfterInsert", "AfterScroll", "BeforeCancel", "BeforeScroll",
            "AfterCancel", "AfterScroll" },
          2,
          DataSetState::Browse,
          3 },
    };
    for (const auto& c : cases) {
        goToRow(c.startRow);
        for (int key : c.keys)
            user.pressKey(key);
        EXPECT_EQ(trace, c.events) << c.what;
        EXPECT_EQ(grid.currentRow(), c.row) << c.what;
        EXPECT_EQ(sheet.state(), c.state) << c.what;
        EXPECT_EQ(grid.rowCount(), c.rows) << c.what;
        // A case may end with a pending new row. Without the cancel, the next case would start
        // with four rows and its first click would add events of its own.
        app.dispatch([&] { sheet.cancel(); });
    }
}

TEST_F(DBGridTest, ReadOnlyGridOnlyMoves) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    // Each entry blocks editing by a different setting, and the same keys must then have the same
    // lack of effect.
    const std::vector<Case> cases {
        { "grid read-only",
          [&] {
              grid.setReadOnly(true);
          } },
        { "editing off",
          [&] {
              grid.setOption(GridOption::Editing, false);
          } },
        { "row select",
          [&] {
              grid.setOption(GridOption::RowSelect, true);
          } },
        { "data set read-only",
          [&] {
              sheet.setReadOnly(true);
          } },
    };
    for (const auto& c : cases) {
        c.arrange();
        // Starts on the last row, where Down would append if editing were allowed.
        goToRow(2);
        user.pressKey(Key::Down);
        user.pressKey(Key::Insert);
        user.typeText("x");
        EXPECT_EQ(grid.rowCount(), 3) << c.what;
        EXPECT_EQ(sheet.state(), DataSetState::Browse) << c.what;
        // Moving is still allowed: from row 2 to row 1.
        user.pressKey(Key::Up);
        EXPECT_EQ(grid.currentRow(), 1) << c.what;
        // All settings are restored on every pass, so that the next case tests its own setting
        // alone.
        grid.setReadOnly(false);
        grid.setOption(GridOption::Editing, true);
        grid.setOption(GridOption::RowSelect, false);
        sheet.setReadOnly(false);
    }
}

TEST_F(DBGridTest, TypedTextStaysInTheEditorUntilTheRowIsLeft) {
    user.typeText("0009");
    EXPECT_EQ(sheet.state(), DataSetState::Edit);
    // The grid shows the editor's text for this cell while the field still holds the old value.
    EXPECT_EQ(grid.cellText(0, 0), "0009");
    EXPECT_EQ(sheet.fieldByName("CDINSPECAO").asString(), "0001");
    user.pressKey(Key::Down);
    // Leaving the row writes the field first, then posts, then scrolls. A post before the field
    // was written would lose the typed text.
    EXPECT_EQ(trace, (Events { "BeforeEdit", "AfterEdit", "DC:CDINSPECAO", "BeforePost", "AfterPost",
                               "BeforeScroll", "AfterScroll" }));
    EXPECT_EQ(grid.cellText(0, 0), "0009");
    EXPECT_EQ(sheet.changeCount(), 1);
}

TEST_F(DBGridTest, DownPostsATypedNewRowAndMovesOrAppends) {
    goToRow(1);
    user.pressKey(Key::Insert);
    user.typeText("9");
    trace.clear();
    user.pressKey(Key::Down);
    // The new row sits at index 1 and is not the last, so after posting Down simply moves to row
    // 2. The insert events are missing because the trace was cleared after typing.
    EXPECT_EQ(trace, (Events { "DC:CDINSPECAO", "BeforePost", "AfterPost", "BeforeScroll", "AfterScroll" }));
    EXPECT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.currentRow(), 2);
    EXPECT_EQ(grid.cellText(1, 0), "9");

    // Row 3 is now the last of four, so the same key posts the edit and then appends, giving five
    // rows.
    goToRow(3);
    user.typeText("8");
    trace.clear();
    user.pressKey(Key::Down);
    EXPECT_EQ(trace, (Events { "DC:CDINSPECAO", "BeforePost", "AfterPost", "BeforeInsert", "BeforeScroll",
                               "AfterInsert", "AfterScroll" }));
    EXPECT_EQ(grid.rowCount(), 5);
}

TEST_F(DBGridTest, PendingEditIsPostedWhenAnotherRowIsClicked) {
    user.typeText("7");
    user.selectCell(grid, 2, 0);
    // A click on another row takes the same path as Down: write, post, scroll.
    EXPECT_EQ(trace, (Events { "BeforeEdit", "AfterEdit", "DC:CDINSPECAO", "BeforePost", "AfterPost",
                               "BeforeScroll", "AfterScroll" }));
    EXPECT_EQ(grid.currentRow(), 2);
    EXPECT_EQ(grid.cellText(0, 0), "7");
}

TEST_F(DBGridTest, EscapeFirstRevertsTheCellThenCancelsTheRow) {
    user.typeText("9");
    user.pressKey(Key::Escape);
    // The first Escape drops only the editor's text; the row stays in edit state until the second
    // one.
    EXPECT_EQ(grid.cellText(0, 0), "0001");
    EXPECT_EQ(sheet.state(), DataSetState::Edit);
    user.pressKey(Key::Escape);
    EXPECT_EQ(sheet.state(), DataSetState::Browse);
    // No "DC:" entry appears, since the typed text never reached the field.
    EXPECT_EQ(trace, (Events { "BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel" }));
}

TEST_F(DBGridTest, EnterCommitsTheCellWithoutPosting) {
    user.typeText("5");
    user.pressKey(Key::Return);
    EXPECT_EQ(sheet.fieldByName("CDINSPECAO").asString(), "5");
    // Enter writes the field but leaves the row open, so a later Escape or post still decides
    // about it.
    EXPECT_EQ(sheet.state(), DataSetState::Edit);
}

TEST_F(DBGridTest, TabMovesBetweenVisibleColumnsAndWrapsToTheNextRow) {
    // The hidden column comes after the three visible ones; Tab must pass over it in both
    // directions.
    grid.addColumn("TXRESPINSAUD").setVisible(false);
    std::vector<std::string> columns;
    // The exit handler still sees the index of the column being left, while the enter handler sees
    // the new one. The recorded pairs depend on this.
    grid.onColExit = [&](Control&) {
        columns.push_back("exit " + std::to_string(grid.selectedIndex()));
    };
    grid.onColEnter = [&](Control&) {
        columns.push_back("enter " + std::to_string(grid.selectedIndex()));
    };
    user.pressKey(Key::Tab);
    user.pressKey(Key::Tab);
    user.pressKey(Key::Tab); // past the last visible column: next row, first column
    EXPECT_EQ(columns,
              (std::vector<std::string> { "exit 0", "enter 1", "exit 1", "enter 2", "exit 2", "enter 0" }));
    EXPECT_EQ(grid.currentRow(), 1);
    user.pressKey(Key::Tab, Modifier::Shift); // before the first column: previous row, last column
    EXPECT_EQ(grid.currentRow(), 0);
    EXPECT_EQ(grid.selectedIndex(), 2);
}

TEST_F(DBGridTest, TabWithoutTheTabsOptionOrWithRowSelectLeavesTheGrid) {
    grid.setOption(GridOption::Tabs, false);
    // Without the Tabs option the grid does not want Tab, so UserInput moves the focus to the next
    // control.
    user.pressKey(Key::Tab);
    EXPECT_EQ(form.activeControl(), &outside);
    user.pressKey(Key::Tab, Modifier::Shift);
    EXPECT_EQ(form.activeControl(), &grid);
    grid.setOption(GridOption::Tabs, true);
    // Row selection outweighs the Tabs option: there is no single cell to move between, so Tab
    // leaves the grid again.
    grid.setOption(GridOption::RowSelect, true);
    user.pressKey(Key::Tab, Modifier::Shift);
    EXPECT_EQ(form.activeControl(), &outside);
    EXPECT_EQ(grid.currentRow(), 0);
}

TEST_F(DBGridTest, CtrlTabLeavesAGridWhoseTabMovesBetweenCells) {
    grid.setOption(GridOption::Tabs, true);
    // The grid wants plain Tab here, which makes Ctrl+Tab the key that moves the focus. The
    // selected column must not change on the way out.
    user.pressKey(Key::Tab, Modifier::Ctrl);
    EXPECT_EQ(form.activeControl(), &outside);
    EXPECT_EQ(grid.selectedIndex(), 0);
    user.pressKey(Key::Tab, Modifier::Shift);
    EXPECT_EQ(form.activeControl(), &grid);
    // Shift reverses the direction but still leaves the grid.
    user.pressKey(Key::Tab, Modifier::Ctrl | Modifier::Shift);
    EXPECT_EQ(form.activeControl(), &outside);
}

TEST_F(DBGridTest, PageKeysMoveAPageOfRowsWithoutAppending) {
    // With two rows to a page, the first PageDown goes from row 0 to row 2. The second stops at
    // the last row, where Down would have appended.
    grid.setPageRows(2);
    user.pressKey(Key::PageDown);
    EXPECT_EQ(grid.currentRow(), 2);
    user.pressKey(Key::PageDown);
    EXPECT_EQ(grid.currentRow(), 2);
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(sheet.state(), DataSetState::Browse);
    user.pressKey(Key::PageUp);
    EXPECT_EQ(grid.currentRow(), 0);
}

TEST_F(DBGridTest, CtrlDeleteAsksAndDeletesOnlyOnOk) {
    // The answer is queued before the key is pressed, because the question is asked and answered
    // during the key press.
    backend.queueAnswer("Cancelar");
    user.pressKey(Key::Delete, Modifier::Ctrl);
    EXPECT_EQ(grid.rowCount(), 3);
    ASSERT_EQ(backend.messages().size(), 1u);
    EXPECT_EQ(backend.messages()[0].kind, MessageKind::Confirmation);
    EXPECT_EQ(backend.messages()[0].text, "Excluir registro?");
    EXPECT_EQ(backend.messages()[0].buttons, (std::vector<std::string> { "OK", "Cancelar" }));
    // The question comes before any data set event, so a refusal leaves no trace.
    EXPECT_TRUE(trace.empty());

    backend.queueAnswer("OK");
    user.pressKey(Key::Delete, Modifier::Ctrl);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(trace, (Events { "BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll" }));
    // The first row is gone and the former second row has moved up to index 0.
    EXPECT_EQ(grid.cellText(0, 1), "Cardápio");

    grid.setOption(GridOption::ConfirmDelete, false);
    user.pressKey(Key::Delete, Modifier::Ctrl);
    EXPECT_EQ(grid.rowCount(), 1);
    // Still the two earlier questions: with confirmation off, the row is deleted without a third.
    EXPECT_EQ(backend.messages().size(), 2u);
}

TEST_F(DBGridTest, KeyDownFilterSuppressesTheGridsReaction) {
    // The key is passed by reference; once it is 0, UserInput no longer calls the grid's
    // keyDown(). Insert and Down type no character, so nothing else follows.
    grid.onKeyDown = [](Control&, int& key, ShiftState) {
        if (key == Key::Insert || key == Key::Down)
            key = 0;
    };
    goToRow(2);
    user.pressKey(Key::Insert);
    user.pressKey(Key::Down);
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_TRUE(trace.empty());
}

TEST_F(DBGridTest, KeyPressFilterKeepsTypingFromStartingAnEdit) {
    // Zeroing the character keeps it from the grid's keyPress(), which is what starts an edit.
    // Backspace also arrives as a character and is caught by the same handler.
    grid.onKeyPress = [](Control&, char32_t& ch) {
        ch = 0;
    };
    user.typeText("abc");
    user.pressKey(Key::Back);
    EXPECT_EQ(sheet.state(), DataSetState::Browse);
    EXPECT_TRUE(trace.empty());
}

TEST_F(DBGridTest, AppendVetoedByBeforeInsertLeavesNoRowAndNoMessage) {
    sheet.beforeInsert = [this](data::DataSet&) {
        trace.push_back("BeforeInsert");
        // The handler changes the column before it aborts. The abort undoes the insert but not
        // this move, so column 2 is expected below.
        grid.setSelectedIndex(grid.columnOfField("NMRESPINSPEC"));
        throw data::Abort();
    };
    goToRow(2);
    user.pressKey(Key::Down);
    EXPECT_EQ(trace, Events { "BeforeInsert" });
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.currentRow(), 2);
    EXPECT_EQ(sheet.state(), DataSetState::Browse);
    EXPECT_EQ(grid.selectedIndex(), 2);
    // Abort ends the action silently, whereas another exception would have been shown as a
    // message.
    EXPECT_TRUE(backend.messages().empty());
}

TEST_F(DBGridTest, PickListChoiceEditsAndWritesTheFieldAtOnce) {
    goToRow(1);
    user.selectCell(grid, 1, 2);
    ASSERT_TRUE(grid.showsPickList());
    user.choosePickItem(grid, "Ótimo");
    // Unlike typed text, a choice from the list is written to the field at once, without waiting
    // for the row to be left.
    EXPECT_EQ(trace, (Events { "BeforeEdit", "AfterEdit", "DC:NMRESPINSPEC" }));
    EXPECT_EQ(sheet.state(), DataSetState::Edit);
    EXPECT_EQ(sheet.fieldByName("NMRESPINSPEC").asString(), "Ótimo");
    EXPECT_EQ(answerAt(1), "Ótimo");
    user.pressKey(Key::Down);
    // Leaving the row posts it, but there is no second "DC:" entry: the value was already written.
    EXPECT_EQ(trace, (Events { "BeforeEdit", "AfterEdit", "DC:NMRESPINSPEC", "BeforePost", "AfterPost",
                               "BeforeScroll", "AfterScroll" }));
}

// Alt+Down opens the pick list of the current cell on any row, the last one included: it neither moves
// nor appends, and the grid's key-down handler sees it first as Down with Alt.
TEST_F(DBGridTest, AltDownOpensThePickListWithoutMoving) {
    std::vector<std::string> keys;
    grid.onKeyDown = [&](Control&, int& key, ShiftState shift) {
        keys.push_back(keyName(key) + (shift.has(Modifier::Alt) ? "+Alt" : ""));
    };
    // The last row matters because plain Down would append there.
    for (int row : { 0, 2 }) {
        user.selectCell(grid, row, 2);
        trace.clear();
        user.pressKey(Key::Down, ShiftState { Modifier::Alt });
        EXPECT_TRUE(grid.pickListOpen()) << row;
        EXPECT_EQ(grid.currentRow(), row);
        EXPECT_EQ(grid.rowCount(), 3);
        EXPECT_EQ(sheet.state(), DataSetState::Browse);
        EXPECT_TRUE(trace.empty()) << row;
        user.pressKey(Key::Escape); // closes the list, nothing else
        EXPECT_FALSE(grid.pickListOpen());
        EXPECT_EQ(sheet.state(), DataSetState::Browse);
    }
    // The handler sees the opening key and the closing Escape for each of the two rows.
    EXPECT_EQ(keys, (std::vector<std::string> { "Down+Alt", "Escape", "Down+Alt", "Escape" }));
    // F4 also opens the list. The loop ended on row 2, so the choice below lands there.
    user.pressKey(Key::F4);
    EXPECT_TRUE(grid.pickListOpen());
    user.choosePickItem(grid, "Ruim");
    EXPECT_FALSE(grid.pickListOpen());
    EXPECT_EQ(answerAt(2), "Ruim");
}

TEST_F(DBGridTest, AltDownWhereThereIsNoPickListDoesNothing) {
    user.selectCell(grid, 2, 1); // read-only column, no list
    trace.clear();
    user.pressKey(Key::Down, ShiftState { Modifier::Alt });
    EXPECT_FALSE(grid.pickListOpen());
    EXPECT_EQ(grid.currentRow(), 2);
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_TRUE(trace.empty());
    // A key-down handler that discards the key keeps the list closed.
    grid.onKeyDown = [](Control&, int& key, ShiftState) {
        key = 0;
    };
    user.selectCell(grid, 2, 2);
    user.pressKey(Key::Down, ShiftState { Modifier::Alt });
    EXPECT_FALSE(grid.pickListOpen());
}

TEST_F(DBGridTest, AnOpenPickListClosesWhenTheCellChangesOrTheFocusLeaves) {
    user.selectCell(grid, 0, 2);
    // Three ways out of the cell: to another column, to another row, and to another control.
    const std::vector<std::function<void()>> closers {
        [&] { user.pressKey(Key::Left); },
        [&] { user.selectCell(grid, 1, 2); },
        [&] { user.focus(outside); },
    };
    for (const auto& close : closers) {
        user.dropDownPickList(grid);
        ASSERT_TRUE(grid.pickListOpen());
        close();
        EXPECT_FALSE(grid.pickListOpen());
        // Restores both the cell and the focus, so that each pass opens the list from the same
        // place.
        user.selectCell(grid, 0, 2);
    }
}

TEST_F(DBGridTest, TypingInACellStopsAtTheFieldsSize) {
    user.selectCell(grid, 1, 2); // NMRESPINSPEC, 20 characters
    user.typeText("Regular, quase bom demais");
    // The first 20 characters fit, counting spaces and the comma; the remaining "emais" is dropped
    // as it is typed.
    EXPECT_EQ(grid.editorText(), "Regular, quase bom d");
    user.pressKey(Key::Down);
    EXPECT_EQ(answerAt(1), "Regular, quase bom d");
    // The limit applies in the editor, so the text already fits when it is written and no error is
    // raised.
    EXPECT_TRUE(backend.messages().empty());
}

TEST_F(DBGridTest, PickListIsNotOfferedWhereTheCellCannotBeEdited) {
    user.selectCell(grid, 0, 2);
    grid.setOption(GridOption::Editing, false);
    EXPECT_FALSE(grid.showsPickList());
    // Ignored because editing is off. The next attempt, with editing on again, is ignored because
    // the text is not in the list.
    user.choosePickItem(grid, "Ruim");
    grid.setOption(GridOption::Editing, true);
    user.choosePickItem(grid, "Inexistente");
    EXPECT_EQ(sheet.state(), DataSetState::Browse);
    EXPECT_EQ(answerAt(0), "Bom");
    user.selectCell(grid, 0, 1); // read-only column
    user.typeText("x");
    EXPECT_EQ(sheet.state(), DataSetState::Browse);
}

TEST_F(DBGridTest, LeavingTheGridCancelsAnUntouchedNewRowAndKeepsAnEditedOne) {
    goToRow(2);
    user.pressKey(Key::Down);
    trace.clear();
    // A new row without input is abandoned when the focus leaves, so no empty record remains.
    user.focus(outside);
    EXPECT_EQ(sheet.state(), DataSetState::Browse);
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(trace, (Events { "BeforeCancel", "BeforeScroll", "AfterCancel", "AfterScroll" }));

    user.focus(grid);
    user.typeText("8");
    trace.clear();
    user.focus(outside);
    // Leaving the grid writes the typed text to the field but does not post: the row stays open
    // for whoever acts next.
    EXPECT_EQ(sheet.state(), DataSetState::Edit);
    EXPECT_EQ(sheet.fieldByName("CDINSPECAO").asString(), "8");
    EXPECT_EQ(trace, Events { "DC:CDINSPECAO" });
}

TEST_F(DBGridTest, PostFromCodeFlushesTheEditorFirst) {
    user.typeText("42");
    // Code that posts directly knows nothing of the open editor, so the grid must hand over its
    // pending text before the record is stored.
    app.dispatch([&] { sheet.post(); });
    EXPECT_EQ(sheet.fieldByName("CDINSPECAO").asString(), "42");
    EXPECT_FALSE(grid.editorModified());
}

TEST_F(DBGridTest, RefusedCommitKeepsTheCellAndTheRow) {
    // The exception from the validator ends the key press before the post and the scroll, so the
    // user stays in the cell with the refused text still there to correct.
    sheet.fieldByName("CDINSPECAO").onValidate = [](data::Field& f) {
        if (f.asString() == "x")
            throw std::runtime_error("Código inválido");
    };
    user.typeText("x");
    user.pressKey(Key::Down);
    EXPECT_EQ(grid.currentRow(), 0);
    EXPECT_EQ(grid.cellText(0, 0), "x");
    EXPECT_TRUE(grid.editorModified());
    ASSERT_EQ(backend.messages().size(), 1u);
    // The message shown has a full stop that the exception's text lacks.
    EXPECT_EQ(backend.messages()[0].text, "Código inválido.");
}

TEST_F(DBGridTest, CellTextShowsTheRowBeingInserted) {
    goToRow(2);
    user.pressKey(Key::Down);
    trace.clear();
    // Row 3 is the one being inserted and is still empty. Row 2, no longer current, must be
    // readable without moving the cursor off the pending row.
    EXPECT_EQ(grid.cellText(3, 1), "");
    EXPECT_EQ(grid.cellText(2, 1), "Atendimento");
    EXPECT_TRUE(trace.empty());
}

TEST(DBGridDefaultColumns, AFieldsDisplayWidthSizesItsColumn) {
    data::DataSet set;
    set.addField("CODE", data::FieldType::FixedText, 4);
    set.addField("NAME", data::FieldType::Text, 30).setDisplayWidth(50);
    set.createDataSet();
    // The grid is declared last and therefore destroyed first, while the source and the data set
    // it refers to still exist.
    data::DataSource source(&set);
    DBGrid grid;
    grid.setDataSource(&source);
    ASSERT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(grid.column(0).width(), 64);
    // The display width of 50 takes precedence over the field's size of 30; the strict comparison
    // below would fail if the size were used.
    EXPECT_EQ(grid.column(1).width(), GridColumn::widthForCharacters(50));
    EXPECT_GT(grid.column(1).width(), GridColumn::widthForCharacters(30));
}

} // namespace
} // namespace pqv::ui::test
