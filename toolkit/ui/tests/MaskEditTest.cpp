#include "UiFixture.h"

#include "toolkit/ui/Edit.h"
#include "toolkit/ui/Key.h"
#include "toolkit/ui/MaskEdit.h"

namespace pqv::ui::test {
namespace {

class MaskEditTest : public UiFixture {
protected:
    Form& form = app.createForm<Form>("frmMascara");
    MaskEdit& medCdFilial = form.create<MaskEdit>("medCdFilial");
    Edit& edtOutro = form.create<Edit>("edtOutro");

    void SetUp() override {
        medCdFilial.setParent(&form);
        edtOutro.setParent(&form);
        app.dispatch([&] { form.show(); });
        user.focus(edtOutro);
    }
};

TEST_F(MaskEditTest, TypedTextAgainstTheMask) {
    struct Case {
        const char* mask;
        const char* typed;
        const char* editText;
        const char* text;
        bool exitAllowed;
    };
    const std::vector<Case> cases {
        { "9999;0; ", "2024", "2024", "2024", true },    { "9999;0; ", "12", "12  ", "12  ", true },
        { "9999;0; ", "", "    ", "    ", true },        { "9999;0; ", "12345", "1234", "1234", true },
        { "9999;0; ", "1a2", "12  ", "12  ", true },     { "0000;0;_", "12", "12__", "12  ", false },
        { "0000;0;_", "1234", "1234", "1234", true },    { "99/99;0;_", "1231", "12/31", "1231", true },
        { "99/99;1;_", "1231", "12/31", "12/31", true }, { ">LL;0;_", "sp", "SP", "SP", true },
    };
    for (const auto& c : cases) {
        user.focus(edtOutro);
        medCdFilial.setEditMask(c.mask);
        medCdFilial.setText("");
        user.type(medCdFilial, c.typed);
        if (std::string(c.typed).empty())
            user.pressKey(Key::Delete); // an edit that leaves the field empty
        EXPECT_EQ(medCdFilial.editText(), c.editText) << c.mask << " " << c.typed;
        EXPECT_EQ(medCdFilial.text(), c.text) << c.mask << " " << c.typed;
        backend.clearMessages();
        user.focus(edtOutro);
        EXPECT_EQ(form.activeControl() == &edtOutro, c.exitAllowed) << c.mask << " " << c.typed;
        EXPECT_EQ(backend.messages().empty(), c.exitAllowed) << c.mask << " " << c.typed;
    }
}

TEST_F(MaskEditTest, ValueFromCodeFillsThePositionsAndNeedsNoValidation) {
    medCdFilial.setEditMask("0000;0;_");
    medCdFilial.setText("7");
    EXPECT_EQ(medCdFilial.editText(), "7___");
    user.focus(medCdFilial);
    user.focus(edtOutro);
    EXPECT_EQ(form.activeControl(), &edtOutro);
}

TEST_F(MaskEditTest, MaskFixesTheMaximumLength) {
    medCdFilial.setMaxLength(10);
    medCdFilial.setEditMask("9999;0; ");
    EXPECT_EQ(medCdFilial.maxLength(), 4);
    medCdFilial.setMaxLength(2);
    EXPECT_EQ(medCdFilial.maxLength(), 4);
    medCdFilial.setEditMask("");
    EXPECT_EQ(medCdFilial.maxLength(), 2);
    user.type(medCdFilial, "12345");
    EXPECT_EQ(medCdFilial.text(), "12");
}

TEST_F(MaskEditTest, BackspaceBlanksThePreviousPositionAndSkipsLiterals) {
    medCdFilial.setEditMask("99/99;0;_");
    user.type(medCdFilial, "123");
    user.pressKey(Key::Back);
    EXPECT_EQ(medCdFilial.editText(), "12/__");
    user.pressKey(Key::Back);
    EXPECT_EQ(medCdFilial.editText(), "1_/__");
}

TEST_F(MaskEditTest, EscapeRestoresTheTextFromWhenTheFocusArrived) {
    medCdFilial.setEditMask("0000;0;_");
    medCdFilial.setText("0001");
    user.type(medCdFilial, "9");
    user.pressKey(Key::Escape);
    EXPECT_EQ(medCdFilial.text(), "0001");
    user.focus(edtOutro);
    EXPECT_EQ(form.activeControl(), &edtOutro);
}

TEST_F(MaskEditTest, ChangeRunsForEveryTypedCharacter) {
    medCdFilial.setEditMask("9999;0; ");
    int changes = 0;
    medCdFilial.onChange = [&](Control&) {
        ++changes;
    };
    user.type(medCdFilial, "12");
    EXPECT_EQ(changes, 2);
}

} // namespace
} // namespace pqv::ui::test
