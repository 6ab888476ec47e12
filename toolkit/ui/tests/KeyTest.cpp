#include "UiFixture.h"

#include "toolkit/ui/CheckBox.h"
#include "toolkit/ui/Edit.h"
#include "toolkit/ui/Key.h"
#include "toolkit/ui/MainMenu.h"
#include "toolkit/ui/Memo.h"
#include "toolkit/ui/MenuItem.h"

namespace pqv::ui::test {
namespace {

class KeyTest : public UiFixture {
protected:
    Form& form = app.createForm<Form>("frmTeclas");
    Edit& edit = form.create<Edit>("edtNome");
    Edit& other = form.create<Edit>("edtOutro");
    MainMenu& menu = form.create<MainMenu>("mnuMenu");
    MenuItem& mnuManutencao = form.create<MenuItem>("mnuManutencao");
    MenuItem& mnuFiltrar = form.create<MenuItem>("mnuFiltrar");

    void SetUp() override {
        edit.setParent(&form);
        other.setParent(&form);
        menu.add(mnuManutencao);
        mnuManutencao.add(mnuFiltrar);
        mnuFiltrar.setCaption("Filtrar");
        mnuFiltrar.setShortCut(shortCut('L', Modifier::Ctrl));
        mnuFiltrar.onClick = [this](MenuItem&) {
            trace.push_back("mnuFiltrar.click");
        };
        form.setMenu(&menu);
        edit.onKeyDown = [this](Control&, int& key, ShiftState) {
            trace.push_back("keyDown " + keyName(key));
        };
        app.dispatch([&] { form.show(); });
        user.focus(edit);
    }
};

TEST_F(KeyTest, TypingGoesThroughBothFiltersThenIntoTheText) {
    std::vector<std::string> pressed;
    edit.onKeyPress = [&](Control&, char32_t& ch) {
        pressed.push_back(std::string(1, static_cast<char>(ch)));
    };
    user.typeText("aB");
    EXPECT_EQ(edit.text(), "aB");
    EXPECT_EQ(trace, (std::vector<std::string> { "keyDown A", "keyDown B" }));
    EXPECT_EQ(pressed, (std::vector<std::string> { "a", "B" }));
}

TEST_F(KeyTest, KeyPressFilterDiscardsCharacters) {
    edit.onKeyPress = [](Control&, char32_t& ch) {
        if (ch == U'x')
            ch = 0;
    };
    user.typeText("axbx");
    EXPECT_EQ(edit.text(), "ab");
}

TEST_F(KeyTest, KeyDownDiscardStopsTheControlButTheCharacterStillFollows) {
    user.typeText("abc");
    edit.onKeyDown = [](Control&, int& key, ShiftState) {
        if (key == Key::Delete || key == Key::Home)
            key = 0;
    };
    std::vector<char32_t> pressed;
    edit.onKeyPress = [&](Control&, char32_t& ch) {
        pressed.push_back(ch);
    };
    user.pressKey(Key::Home); // discarded: the caret stays at the end
    user.pressKey(Key::Back); // Backspace types a character: its key-press follows
    EXPECT_EQ(edit.text(), "ab");
    user.pressKey(Key::Left);
    user.pressKey(Key::Delete); // discarded: nothing removed
    EXPECT_EQ(edit.text(), "ab");
    EXPECT_EQ(pressed, std::vector<char32_t> { U'\b' });
}

TEST_F(KeyTest, EnabledMenuShortcutRunsBeforeTheControlAndConsumesTheKey) {
    user.pressKey('L', Modifier::Ctrl);
    EXPECT_EQ(trace, std::vector<std::string> { "mnuFiltrar.click" });
}

TEST_F(KeyTest, DisabledMenuShortcutLetsTheKeyReachTheControl) {
    struct Case {
        const char* what;
        MenuItem* disabled;
    };
    for (const Case& c : { Case { "item", &mnuFiltrar }, Case { "parent menu", &mnuManutencao } }) {
        c.disabled->setEnabled(false);
        trace.clear();
        user.pressKey('L', Modifier::Ctrl);
        EXPECT_EQ(trace, std::vector<std::string> { "keyDown L" }) << c.what;
        c.disabled->setEnabled(true);
    }
}

TEST_F(KeyTest, ChoosingAMenuItemRunsItsClickOnlyWhenEnabled) {
    user.chooseMenu(mnuFiltrar);
    mnuFiltrar.setEnabled(false);
    user.chooseMenu(mnuFiltrar);
    EXPECT_EQ(trace, std::vector<std::string> { "mnuFiltrar.click" });
}

TEST_F(KeyTest, TabMovesTheFocusWithoutReachingTheKeyFilter) {
    user.pressKey(Key::Tab);
    EXPECT_EQ(form.activeControl(), &other);
    EXPECT_TRUE(trace.empty());
}

TEST_F(KeyTest, ATypedTabMovesTheFocusAsThePressedKeyDoes) {
    user.typeText("a\tb");
    EXPECT_EQ(edit.text(), "a");
    EXPECT_EQ(other.text(), "b");
    EXPECT_EQ(form.activeControl(), &other);
    EXPECT_EQ(trace, std::vector<std::string> { "keyDown A" });
}

TEST_F(KeyTest, MaximumLengthLimitsTypingButNotCode) {
    edit.setMaxLength(3);
    user.typeText("abcde");
    EXPECT_EQ(edit.text(), "abc");
    edit.setText("abcdef");
    EXPECT_EQ(edit.text(), "abcdef");
}

TEST_F(KeyTest, ChangeRunsOnTypingAndOnCodeButNotWithoutChange) {
    int changes = 0;
    edit.onChange = [&](Control&) {
        ++changes;
    };
    user.typeText("ab");
    edit.setText("xy");
    edit.setText("xy");
    EXPECT_EQ(changes, 3);
}

TEST_F(KeyTest, EnteringAnEditSelectsItsTextSoTypingReplacesIt) {
    edit.setText("0001");
    user.type(other, "z");
    user.type(edit, "12");
    EXPECT_EQ(edit.text(), "12");
}

TEST_F(KeyTest, MemoEnterStartsANewLine) {
    Memo& memo = form.create<Memo>("dreObservacao");
    memo.setParent(&form);
    user.type(memo, "um\ndois");
    EXPECT_EQ(memo.text(), "um\r\ndois");
    EXPECT_EQ(memo.lines(), (std::vector<std::string> { "um", "dois" }));
}

TEST_F(KeyTest, SpaceTogglesAFocusedCheckBox) {
    CheckBox& check = form.create<CheckBox>("chbPendente");
    check.setParent(&form);
    user.pressKey(check, Key::Space);
    EXPECT_TRUE(check.checked());
}

TEST(ShortCutTest, EncodesModifiersAsTheMenuValues) {
    struct Case {
        int key;
        ShiftState shift;
        int value;
        const char* text;
    };
    const std::vector<Case> cases {
        { 'L', Modifier::Ctrl, 16460, "Ctrl+L" },
        { 'S', Modifier::Ctrl, 16467, "Ctrl+S" },
        { 'F', Modifier::Ctrl, 16454, "Ctrl+F" },
        { 'D', Modifier::Ctrl, 16452, "Ctrl+D" },
        { 0x74, {}, 116, "F5" },
        { 'L', Modifier::Ctrl | Modifier::Shift, 24652, "Ctrl+Shift+L" },
        { Key::Delete, Modifier::Alt, 0x8000 + 46, "Alt+Delete" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shortCut(c.key, c.shift), c.value) << c.text;
        EXPECT_EQ(shortCutText(c.value), c.text);
        EXPECT_EQ(shortCutKey(c.value), c.key);
        EXPECT_EQ(shortCutShift(c.value), c.shift);
        auto parsed = parseKeyStroke(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(shortCut(parsed->key, parsed->shift), c.value);
    }
    EXPECT_FALSE(parseKeyStroke("Ctrl+Nada"));
    EXPECT_FALSE(parseKeyStroke("Hyper+L"));
}

} // namespace
} // namespace pqv::ui::test
