// Qt's key events become the keys and characters the model works with.
#include "skin/qt/KeyMapping.h"

#include "toolkit/ui/Key.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace pqv::skin::test {

namespace {

// One row of the mapping table: the Qt event to build (qtKey, modifiers, text) and the ModelKey
// expected from it. The kind decides which of the last three fields count: key and shift for
// Kind::Key, typed for Kind::Text, none of them for Kind::None.
struct KeyCase {
    const char* name;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    // The text Qt would deliver with the event, in UTF-8. It may be a control character, as "\x0c"
    // is for Ctrl+L, and the row then still expects a key and not typed text.
    const char* text;
    ModelKey::Kind kind;
    int key;
    ui::ShiftState shift;
    std::string typed;
};

class KeyMappingTest : public ::testing::TestWithParam<KeyCase> {};

// The event is built by hand and passed straight to toModelKey, so neither a widget nor an event
// loop takes part in the mapping.
TEST_P(KeyMappingTest, MapsTheEvent) {
    const KeyCase& c = GetParam();
    QKeyEvent event(QEvent::KeyPress, c.qtKey, c.modifiers, QString::fromUtf8(c.text));
    const ModelKey key = toModelKey(event);
    EXPECT_EQ(key.kind, c.kind);
    // Rows of another kind carry 0 and {} here only to fill the struct; those values are not
    // compared.
    if (c.kind == ModelKey::Kind::Key) {
        EXPECT_EQ(key.key, c.key);
        EXPECT_EQ(key.shift, c.shift);
    }
    // The comparison is by UTF-8 bytes, so the row with "ç" also checks the conversion from Qt's
    // UTF-16 text.
    if (c.kind == ModelKey::Kind::Text) {
        EXPECT_EQ(key.text, c.typed);
    }
}

// Each row's name becomes the test's name through the lambda at the end, so it must be unique and
// hold only letters and digits. Several rows fix a choice between two readings: Return arrives
// with "\r" but is a key, keypad Enter becomes the same Return with no shift state, and Backtab
// becomes Tab with Shift.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyMappingTest,
    ::testing::Values(
        KeyCase { "CtrlL", Qt::Key_L, Qt::ControlModifier, "\x0c", ModelKey::Kind::Key, 'L',
                  ui::Modifier::Ctrl, "" },
        KeyCase { "LetterTypes", Qt::Key_A, Qt::NoModifier, "a", ModelKey::Kind::Text, 0, {}, "a" },
        KeyCase {
            "ShiftLetterTypesCapital", Qt::Key_A, Qt::ShiftModifier, "A", ModelKey::Kind::Text, 0, {}, "A" },
        KeyCase {
            "AccentedLetterTypes", Qt::Key_Ccedilla, Qt::NoModifier, "ç", ModelKey::Kind::Text, 0, {}, "ç" },
        KeyCase { "SpaceTypes", Qt::Key_Space, Qt::NoModifier, " ", ModelKey::Kind::Text, 0, {}, " " },
        KeyCase { "Down", Qt::Key_Down, Qt::NoModifier, "", ModelKey::Kind::Key, ui::Key::Down, {}, "" },
        KeyCase { "AltDown", Qt::Key_Down, Qt::AltModifier, "", ModelKey::Kind::Key, ui::Key::Down,
                  ui::Modifier::Alt, "" },
        KeyCase { "EnterIsAKey",
                  Qt::Key_Return,
                  Qt::NoModifier,
                  "\r",
                  ModelKey::Kind::Key,
                  ui::Key::Return,
                  {},
                  "" },
        KeyCase { "KeypadEnter",
                  Qt::Key_Enter,
                  Qt::KeypadModifier,
                  "\r",
                  ModelKey::Kind::Key,
                  ui::Key::Return,
                  {},
                  "" },
        KeyCase { "EscapeIsAKey",
                  Qt::Key_Escape,
                  Qt::NoModifier,
                  "\x1b",
                  ModelKey::Kind::Key,
                  ui::Key::Escape,
                  {},
                  "" },
        KeyCase { "BackspaceIsAKey",
                  Qt::Key_Backspace,
                  Qt::NoModifier,
                  "\b",
                  ModelKey::Kind::Key,
                  ui::Key::Back,
                  {},
                  "" },
        KeyCase { "Backtab", Qt::Key_Backtab, Qt::ShiftModifier, "", ModelKey::Kind::Key, ui::Key::Tab,
                  ui::Modifier::Shift, "" },
        KeyCase { "CtrlDelete", Qt::Key_Delete, Qt::ControlModifier, "", ModelKey::Kind::Key, ui::Key::Delete,
                  ui::Modifier::Ctrl, "" },
        KeyCase { "F9", Qt::Key_F9, Qt::NoModifier, "", ModelKey::Kind::Key, 0x78, {}, "" },
        KeyCase { "CtrlShiftL", Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier, "", ModelKey::Kind::Key,
                  'L', ui::Modifier::Ctrl | ui::Modifier::Shift, "" },
        KeyCase { "ShiftAlone", Qt::Key_Shift, Qt::ShiftModifier, "", ModelKey::Kind::None, 0, {}, "" }),
    [](const ::testing::TestParamInfo<KeyCase>& param) { return param.param.name; });

// Follows one key press through both steps, from Qt event to ModelKey to the single number that
// stands for a menu shortcut.
TEST(ShortCutOfKeys, CtrlLIsTheMenuShortcut16460) {
    QKeyEvent event(QEvent::KeyPress, Qt::Key_L, Qt::ControlModifier, QStringLiteral("\x0c"));
    const ModelKey key = toModelKey(event);
    // 'L' is 76, so Ctrl accounts for the remaining 16384: 16384 + 76 = 16460.
    EXPECT_EQ(ui::shortCut(key.key, key.shift), 16460);
}

} // namespace

} // namespace pqv::skin::test
