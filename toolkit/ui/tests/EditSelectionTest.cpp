// Keyboard selection, the clipboard and the caret put with the mouse, in plain and masked edits.
#include "UiFixture.h"

#include "toolkit/ui/Edit.h"
#include "toolkit/ui/Key.h"
#include "toolkit/ui/MaskEdit.h"
#include "toolkit/ui/Memo.h"

namespace pqv::ui::test {
namespace {

constexpr ShiftState none {};
constexpr ShiftState shift { Modifier::Shift };
constexpr ShiftState ctrl { Modifier::Ctrl };

// One key press with its modifiers. Lists of these are replayed in order by press().
struct Stroke {
    int key;
    ShiftState shift;
};

// Two edits under test, one plain and one masked, on a shown form. edtOutro serves as a place to
// park the focus, so that focusing an edit under test is a real change of focus.
class EditSelectionTest : public UiFixture {
protected:
    // Members are initialised in declaration order, so the form has to stand before the edits it
    // creates.
    Form& form = shownForm("frmEdicao");
    Edit& edtNome = form.create<Edit>("edtNome");
    MaskEdit& medCdFilial = form.create<MaskEdit>("medCdFilial");
    Edit& edtOutro = form.create<Edit>("edtOutro");

    void SetUp() override {
        edtNome.setParent(&form);
        medCdFilial.setParent(&form);
        edtOutro.setParent(&form);
        // Four digit positions, with a space shown for a position that is still blank.
        medCdFilial.setEditMask("9999;0; ");
        user.focus(edtOutro);
    }
    // Focuses the edit before the keys are sent, because pressKey names no target and the keys go
    // to the focused control. Most sequences open with Home, End or Ctrl+A, so their result does
    // not depend on where the caret was left.
    void press(CustomEdit& edit, const std::vector<Stroke>& strokes) {
        user.focus(edit);
        for (const Stroke& stroke : strokes)
            user.pressKey(stroke.key, stroke.shift);
    }
};

TEST_F(EditSelectionTest, ShiftWithTheMovingKeysSelectsFromWhereTheSelectionStarted) {
    struct Case {
        std::vector<Stroke> strokes;
        int start;
        int length;
        int caret;
    };
    // The point where Shift was first used stays fixed and the caret is the end that moves. In
    // "Festa", End puts the caret at 5 and two Shift+Left move it to 3, giving start 3, length 2,
    // caret 3. Two plain Right and then Shift+End hold 2 fixed and give length 3, caret 5.
    const std::vector<Case> cases {
        { { { Key::Home, none }, { Key::Right, shift }, { Key::Right, shift } }, 0, 2, 2 },
        { { { Key::End, none }, { Key::Left, shift }, { Key::Left, shift } }, 3, 2, 3 },
        { { { Key::Home, none }, { Key::Right, shift }, { Key::Right, shift }, { Key::Left, shift } },
          0,
          1,
          1 },
        { { { Key::Home, none }, { Key::Right, none }, { Key::Right, none }, { Key::End, shift } }, 2, 3, 5 },
        { { { Key::End, none }, { Key::Left, none }, { Key::Home, shift } }, 0, 4, 0 },
        { { { Key::Home, none }, { 'A', ctrl } }, 0, 5, 5 },
        // Without Shift the selection collapses to the side the arrow points to.
        { { { 'A', ctrl }, { Key::Left, none } }, 0, 0, 0 },
        { { { Key::Home, none }, { Key::Right, shift }, { Key::Right, shift }, { Key::Right, none } },
          2,
          0,
          2 },
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Leaving the edit and setting the text again makes the next case enter it afresh.
        user.focus(edtOutro);
        edtNome.setText("Festa");
        press(edtNome, cases[i].strokes);
        EXPECT_EQ(edtNome.selectionStart(), cases[i].start) << "case " << i;
        EXPECT_EQ(edtNome.selectionLength(), cases[i].length) << "case " << i;
        EXPECT_EQ(edtNome.caretPosition(), cases[i].caret) << "case " << i;
    }
}

TEST_F(EditSelectionTest, DeleteAndBackspaceRemoveTheSelection) {
    edtNome.setText("Festa");
    press(edtNome,
          { { Key::Home, none }, { Key::Right, shift }, { Key::Right, shift }, { Key::Delete, none } });
    // Home and two Shift+Right select "Fe", and Delete leaves "sta".
    EXPECT_EQ(edtNome.text(), "sta");
    press(edtNome, { { Key::End, none }, { Key::Left, shift }, { Key::Back, none } });
    // Backspace takes just the selected "a". Removing the character before it as well would leave
    // "s".
    EXPECT_EQ(edtNome.text(), "st");
    EXPECT_EQ(edtNome.caretPosition(), 2);
}

TEST_F(EditSelectionTest, InAMaskedEditTheSelectionIsBlankedAndTheOtherPositionsStay) {
    user.type(medCdFilial, "1234");
    press(medCdFilial,
          { { Key::Home, none }, { Key::Right, shift }, { Key::Right, shift }, { Key::Delete, none } });
    // Positions in a mask are fixed, so the deleted "12" turns into two spaces and "34" does not
    // move left.
    EXPECT_EQ(medCdFilial.editText(), "  34");
    EXPECT_EQ(medCdFilial.caretPosition(), 0);
    // The caret went back to 0, so "56" lands in the two blanks and the field reads "5634".
    user.typeText("56");
    EXPECT_EQ(medCdFilial.editText(), "5634");
}

TEST_F(EditSelectionTest, CopyCutAndPasteGoThroughTheClipboard) {
    struct Keys {
        const char* name;
        Stroke copy;
        Stroke cut;
        Stroke paste;
    };
    // Both sets of keys must behave alike. Delete with Shift cuts to the clipboard, whereas the
    // plain Delete of the other tests just removes.
    const std::vector<Keys> keys {
        { "Ctrl+C/X/V", { 'C', ctrl }, { 'X', ctrl }, { 'V', ctrl } },
        { "Ctrl+Ins/Shift+Del/Shift+Ins",
          { Key::Insert, ctrl },
          { Key::Delete, shift },
          { Key::Insert, shift } },
    };
    for (const Keys& k : keys) {
        // Cleared so that the text left by the first set of keys cannot satisfy the checks of the
        // second.
        backend.setClipboardText("");
        edtNome.setText("Festa");
        press(edtNome, { { Key::Home, none }, { Key::Right, shift }, { Key::Right, shift }, k.copy });
        EXPECT_EQ(backend.clipboardText(), "Fe") << k.name;
        EXPECT_EQ(edtNome.text(), "Festa") << k.name;
        // Pasting "Fe" at the end of the five characters leaves the caret behind the inserted
        // text, at 7.
        press(edtNome, { { Key::End, none }, k.paste });
        EXPECT_EQ(edtNome.text(), "FestaFe") << k.name;
        EXPECT_EQ(edtNome.caretPosition(), 7) << k.name;
        press(edtNome, { { Key::Home, none }, { Key::End, shift }, k.cut });
        EXPECT_EQ(backend.clipboardText(), "FestaFe") << k.name;
        EXPECT_EQ(edtNome.text(), "") << k.name;
        EXPECT_TRUE(edtNome.modified()) << k.name;
    }
}

TEST_F(EditSelectionTest, PasteReplacesTheSelectionWithTheFirstLineUpToTheMaximumLengthInOneChange) {
    edtNome.setText("Festa");
    edtNome.setMaxLength(8);
    int changes = 0;
    // Hooked up after setText, so the assignment of the starting text is not counted.
    edtNome.onChange = [&](Control&) {
        ++changes;
    };
    backend.setClipboardText("Junina de São João\r\nsegunda linha");
    // Shift+Left selects "a". Without it "Fest" has four characters, which leaves room for four of
    // the clipboard's under the limit of 8: "Juni".
    press(edtNome, { { Key::End, none }, { Key::Left, shift }, { 'V', ctrl } });
    EXPECT_EQ(edtNome.text(), "FestJuni");
    // Removing the selection and inserting the new text count as a single change, so a handler
    // does not see the state in between.
    EXPECT_EQ(changes, 1);
}

TEST_F(EditSelectionTest, ReadOnlyEditCopiesButNeitherCutsNorPastes) {
    edtNome.setText("Festa");
    edtNome.setReadOnly(true);
    // "x" serves twice: it would show up in the edit if the paste went through, and it would be
    // overwritten if the refused cut still copied.
    backend.setClipboardText("x");
    press(edtNome, { { 'V', ctrl } });
    EXPECT_EQ(edtNome.text(), "Festa");
    press(edtNome, { { 'A', ctrl }, { 'X', ctrl } });
    EXPECT_EQ(edtNome.text(), "Festa");
    EXPECT_EQ(backend.clipboardText(), "x");
    press(edtNome, { { 'A', ctrl }, { 'C', ctrl } });
    EXPECT_EQ(backend.clipboardText(), "Festa");
}

TEST_F(EditSelectionTest, PasteIntoAMaskedEditKeepsOnlyWhatTheMaskTakes) {
    struct Case {
        const char* mask;
        const char* before;
        const char* clipboard;
        const char* editText;
    };
    // Characters the mask refuses are skipped without using up a position, so "a1b2" gives "12"
    // and two blanks. Digits beyond the last position are dropped. With the dotted mask the
    // clipboard may carry the dots or leave them out, and both forms end as "12.34.56".
    const std::vector<Case> cases {
        { "9999;0; ", "", "0001", "0001" },           { "9999;0; ", "", "a1b2", "12  " },
        { "9999;0; ", "", "123456", "1234" },         { "99.99.99;1; ", "", "12.34.56", "12.34.56" },
        { "99.99.99;1; ", "", "123456", "12.34.56" },
    };
    for (const Case& c : cases) {
        user.focus(edtOutro);
        medCdFilial.setEditMask(c.mask);
        medCdFilial.setText(c.before);
        backend.setClipboardText(c.clipboard);
        press(medCdFilial, { { Key::Home, none }, { 'V', ctrl } });
        EXPECT_EQ(medCdFilial.editText(), c.editText) << c.mask << " " << c.clipboard;
    }
    // The selection is blanked first; a copy takes the characters as shown.
    medCdFilial.setEditMask("9999;0; ");
    medCdFilial.setText("1234");
    backend.setClipboardText("9");
    press(medCdFilial, { { Key::Home, none }, { Key::Right, shift }, { Key::Right, shift }, { 'V', ctrl } });
    // Blanking "12" gives two spaces before "34", and the pasted "9" fills the first. The second
    // stays blank, and the copy below includes that space.
    EXPECT_EQ(medCdFilial.editText(), "9 34");
    press(medCdFilial, { { 'A', ctrl }, { 'C', ctrl } });
    EXPECT_EQ(backend.clipboardText(), "9 34");
}

TEST_F(EditSelectionTest, CaretPutWithTheMouseInAMaskedEditGoesNoFurtherThanTheFirstBlank) {
    struct Case {
        const char* text;
        int clicked;
        int caret;
    };
    // The caret ends at the smaller of the clicked position and the first blank. With "12", a
    // click at 3 lands on 2 and a click at 1 stays there, and a full field accepts 4, the position
    // after the last digit.
    const std::vector<Case> cases {
        { "", 2, 0 }, { "", 0, 0 }, { "12", 3, 2 }, { "12", 1, 1 }, { "1234", 2, 2 }, { "1234", 4, 4 },
    };
    for (const Case& c : cases) {
        user.focus(edtOutro);
        medCdFilial.setText(c.text);
        user.focus(medCdFilial);
        user.placeCaret(medCdFilial, c.clicked);
        EXPECT_EQ(medCdFilial.caretPosition(), c.caret) << '"' << c.text << "\" " << c.clicked;
        EXPECT_EQ(medCdFilial.selectionLength(), 0);
    }
    // Typing after a click in the middle of the empty field fills it from the left.
    user.focus(edtOutro);
    medCdFilial.setText("");
    user.focus(medCdFilial);
    user.placeCaret(medCdFilial, 2);
    // The click at 2 was pulled back to 0, so the four digits fit. From position 2 there would be
    // room for just two.
    user.typeText("0001");
    EXPECT_EQ(medCdFilial.editText(), "0001");
    // A selection dragged with the mouse stays as it is; a plain edit keeps the caret where it was put.
    user.placeCaret(medCdFilial, 1, 2);
    // The arguments are start and length: from position 1 of "0001", two characters are "00".
    EXPECT_EQ(medCdFilial.selectedText(), "00");
    edtNome.setText("Festa");
    user.focus(edtNome);
    user.placeCaret(edtNome, 3);
    EXPECT_EQ(edtNome.caretPosition(), 3);
}

TEST_F(EditSelectionTest, PasteIntoAMemoKeepsTheLines) {
    Memo& memObs = form.create<Memo>("memObs");
    memObs.setParent(&form);
    backend.setClipboardText("Buffet ótimo\nDecoração\r\nSom");
    press(memObs, { { 'V', ctrl } });
    // A lone line feed is turned into a carriage return and line feed, so the memo holds one kind
    // of line break whatever the clipboard had.
    EXPECT_EQ(memObs.text(), "Buffet ótimo\r\nDecoração\r\nSom");
    EXPECT_EQ(memObs.lines().size(), 3u);
    // Up to the maximum length, never half a line break.
    memObs.setText("");
    // The first line has 12 characters and its line break would bring it to 14. With a limit of 13
    // the break is left out whole, not cut after the carriage return.
    memObs.setMaxLength(13);
    press(memObs, { { 'V', ctrl } });
    EXPECT_EQ(memObs.text(), "Buffet ótimo");
}

} // namespace
} // namespace pqv::ui::test
