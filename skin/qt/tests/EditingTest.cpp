// Editing on real widgets: the caret a click puts in a masked edit, keyboard selection and the system
// clipboard, each decided by the model and shown by the widget.
#include "DemoForm.h"
#include "SkinFixture.h"

#include <QClipboard>
#include <QLineEdit>

namespace pqv::skin::test {

namespace {

// Each test gets a new fixture object, and with it a new form, so text and selection don't carry
// over. The helpers act on the widgets, while the checks read the widget, the model or both.
class EditingTest : public SkinFixture {
protected:
    DemoForm& form = shownForm<DemoForm>("frmDemo");

    // Gives null when the control's widget is not a QLineEdit; the tests use the result unchecked,
    // so pass edits only.
    QLineEdit* lineOf(const ui::Control& control) const {
        return qobject_cast<QLineEdit*>(widgetOf(control));
    }
    // Takes x in the widget's own coordinates and clicks at half its height. A failed assertion
    // returns from this helper alone, and the calling test goes on.
    void clickAt(const ui::Control& control, int x) {
        QWidget* widget = widgetOf(control);
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(x, widget->height() / 2));
        settle();
    }
    void keys(std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> strokes) {
        for (const auto& [key, modifiers] : strokes) {
            // Looked up again for each stroke, as a key may move the focus.
            QWidget* focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            QTest::keyClick(focused, key, modifiers);
        }
        settle();
    }
    // Types into whatever has the focus, so a click on the field must come first.
    void typed(const QString& text) {
        QTest::keyClicks(QApplication::focusWidget(), text);
        settle();
    }
};

TEST_F(EditingTest, ClickIntoTheEmptyMaskedFieldTypesFromTheLeft) {
    // Near the left edge, in the middle and near the right edge: the caret must land at 0 wherever
    // the click falls.
    for (int x : { 12, widgetOf(form.medFilial)->width() / 2, widgetOf(form.medFilial)->width() - 4 }) {
        app.dispatch([&] { form.medFilial.setText(""); });
        // Takes the focus away first, so the next click enters the field instead of landing in one
        // already focused.
        clickAt(form.edtNome, 5);
        clickAt(form.medFilial, x);
        EXPECT_EQ(lineOf(form.medFilial)->cursorPosition(), 0) << x;
        typed(QStringLiteral("0001"));
        EXPECT_EQ(lineOf(form.medFilial)->text(), QStringLiteral("0001")) << x;
        EXPECT_EQ(form.medFilial.text(), "0001") << x;
    }
}

TEST_F(EditingTest, ShiftWithArrowsSelectsAndDeleteBlanksTheSelectionInTheMask) {
    clickAt(form.medFilial, 3);
    typed(QStringLiteral("1234"));
    keys(
        { { Qt::Key_Home, {} }, { Qt::Key_Right, Qt::ShiftModifier }, { Qt::Key_Right, Qt::ShiftModifier } });
    EXPECT_EQ(lineOf(form.medFilial)->selectedText(), QStringLiteral("12"));
    EXPECT_EQ(form.medFilial.selectedText(), "12");
    keys({ { Qt::Key_Delete, {} } });
    // Deleting "12" from "1234" leaves two blanks, and the 3 and 4 keep their positions instead of
    // moving left.
    EXPECT_EQ(lineOf(form.medFilial)->text(), QStringLiteral("  34"));
    // Shift+Left from the end: the widget's caret stands at the start of the selection, as the model's.
    keys({ { Qt::Key_End, {} }, { Qt::Key_Left, Qt::ShiftModifier } });
    EXPECT_EQ(lineOf(form.medFilial)->selectedText(), QStringLiteral("4"));
    // End puts the caret at 4, and one step left with Shift selects the character from 3 to 4.
    EXPECT_EQ(lineOf(form.medFilial)->cursorPosition(), 3);
}

TEST_F(EditingTest, CopyCutAndPasteUseTheSystemClipboard) {
    // The clipboard is shared with the rest of the desktop, so the test puts its own text there
    // before pasting.
    QGuiApplication::clipboard()->setText(QStringLiteral("0001"));
    clickAt(form.medFilial, 3);
    keys({ { Qt::Key_V, Qt::ControlModifier } });
    EXPECT_EQ(lineOf(form.medFilial)->text(), QStringLiteral("0001"));

    clickAt(form.edtNome, 5);
    typed(QStringLiteral("Filial Centro"));
    keys({ { Qt::Key_A, Qt::ControlModifier }, { Qt::Key_C, Qt::ControlModifier } });
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Filial Centro"));
    // Selects by Home and Shift+End this time, where the copy above used Ctrl+A.
    keys({ { Qt::Key_Home, {} }, { Qt::Key_End, Qt::ShiftModifier }, { Qt::Key_X, Qt::ControlModifier } });
    EXPECT_EQ(lineOf(form.edtNome)->text(), QString());
    // After the first paste nothing is selected, so the second adds to the text instead of
    // replacing it.
    keys({ { Qt::Key_V, Qt::ControlModifier }, { Qt::Key_V, Qt::ControlModifier } });
    EXPECT_EQ(form.edtNome.text(), "Filial CentroFilial Centro");
    EXPECT_EQ(lineOf(form.edtNome)->text(), QStringLiteral("Filial CentroFilial Centro"));
}

} // namespace

} // namespace pqv::skin::test
