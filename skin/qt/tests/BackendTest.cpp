// The Qt backend: message boxes, modal forms in nested event loops, the cursor and the busy animation.
#include "DemoForm.h"
#include "SkinFixture.h"

#include "skin/qt/MessageDialog.h"

#include "toolkit/ui/Dialogs.h"
#include "toolkit/ui/ModalResult.h"
#include "toolkit/ui/UserInput.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pqv::skin::test {

namespace {

using BackendTest = SkinFixture;

// What a test saw in a message box, copied out while the box was open so that it can be checked
// after the call that showed the box has returned.
struct SeenBox {
    QString title;
    QString text;
    QStringList buttons;
    QList<QKeySequence> shortcuts;
    // No test here expects Information, so a kind that was never filled in fails the comparison.
    ui::MessageKind kind = ui::MessageKind::Information;
};

// For a modal window that is not a MessageDialog the result keeps its defaults: empty texts and
// lists. Texts and shortcuts are added in one pass, so the same index in both lists means the same
// button.
SeenBox look(QWidget& modal) {
    SeenBox seen;
    auto* box = qobject_cast<MessageDialog*>(&modal);
    if (!box)
        return seen;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.kind = box->kind();
    for (QPushButton* button : box->buttons()) {
        seen.buttons << button->text();
        seen.shortcuts << button->shortcut();
    }
    return seen;
}

TEST_F(BackendTest, MessageBoxShowsItsTextAndCustomButtonsAndReturnsThePressedOne) {
    SeenBox seen;
    // The handler is set before the box is asked for, because askWithButtons does not return until
    // the box has been answered.
    whenModal([&](QWidget& modal) {
        // Read before the click, which ends the box.
        seen = look(modal);
        auto* box = qobject_cast<MessageDialog*>(&modal);
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box->buttons().at(1), Qt::LeftButton);
    });
    const int answer =
        ui::askWithButtons(ui::MessageKind::Confirmation, "Confirmação", "Deseja apagar a avaliação?",
                           { "&Item posicionado", "&Todos itens", "&Cancelar" });
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(seen.title, QStringLiteral("Confirmação"));
    EXPECT_EQ(seen.text, QStringLiteral("Deseja apagar a avaliação?"));
    EXPECT_EQ(seen.kind, ui::MessageKind::Confirmation);
    EXPECT_EQ(seen.buttons, (QStringList { QStringLiteral("&Item posicionado"),
                                           QStringLiteral("&Todos itens"), QStringLiteral("&Cancelar") }));
    // "&" makes the accelerator: I, T and C, underlined and pressed with Alt.
    EXPECT_EQ(seen.shortcuts.at(0), QKeySequence(Qt::ALT | Qt::Key_I));
    EXPECT_EQ(seen.shortcuts.at(1), QKeySequence(Qt::ALT | Qt::Key_T));
    EXPECT_EQ(seen.shortcuts.at(2), QKeySequence(Qt::ALT | Qt::Key_C));
}

// One case of the key test: the key pressed with its modifiers, and the button index that must
// come back, or -1 when no button was chosen.
struct KeyAnswer {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int expected;
};

class MessageBoxKeyTest : public SkinFixture, public ::testing::WithParamInterface<KeyAnswer> {};

TEST_P(MessageBoxKeyTest, KeysAnswerTheBox) {
    const KeyAnswer param = GetParam();
    whenModal([&](QWidget& modal) {
        // Qt matches shortcuts against the active window, so the key is held back until the box is
        // active, for at most two seconds.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&modal, 2000));
        QTest::keyClick(&modal, param.key, param.modifiers);
    });
    // The last argument is 0, and Return must then answer 0, the first button.
    const int answer =
        ui::askWithButtons(ui::MessageKind::Confirmation, "Confirmação", "Deseja apagar a avaliação?",
                           { "&Item posicionado", "&Todos itens", "&Cancelar" }, 0);
    EXPECT_EQ(answer, param.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MessageBoxKeyTest,
    ::testing::Values(KeyAnswer { "LetterI", Qt::Key_I, Qt::NoModifier, 0 },
                      KeyAnswer { "LetterT", Qt::Key_T, Qt::NoModifier, 1 },
                      KeyAnswer { "AltC", Qt::Key_C, Qt::AltModifier, 2 },
                      KeyAnswer { "EnterPressesTheDefault", Qt::Key_Return, Qt::NoModifier, 0 },
                      KeyAnswer { "EscapeClosesWithoutChoosing", Qt::Key_Escape, Qt::NoModifier, -1 }),
    [](const ::testing::TestParamInfo<KeyAnswer>& param) { return param.param.name; });

// Unlike askWithButtons, messageDlg answers with a modal result and not an index: the buttons
// stand in the order asked for, so at(1) is "&Não" and the answer is ModalResult::No.
TEST_F(BackendTest, StandardBoxesShowTheirKindCaptionAndButtons) {
    SeenBox seen;
    whenModal([&](QWidget& modal) {
        seen = look(modal);
        QTest::mouseClick(qobject_cast<MessageDialog*>(&modal)->buttons().at(1), Qt::LeftButton);
    });
    const int answer = ui::messageDlg("Confirma exclusão?", ui::MessageKind::Confirmation,
                                      { ui::MessageButton::Yes, ui::MessageButton::No });
    EXPECT_EQ(answer, ui::ModalResult::No);
    EXPECT_EQ(seen.text, QStringLiteral("Confirma exclusão?"));
    EXPECT_EQ(seen.title, QString::fromStdString(ui::kindCaption(ui::MessageKind::Confirmation)));
    EXPECT_EQ(seen.buttons, (QStringList { QStringLiteral("&Sim"), QStringLiteral("&Não") }));
}

TEST_F(BackendTest, ErrorThatNoHandlerCatchesShowsInAnErrorBoxOnce) {
    // A title other than "Erro", so that the last check can tell the two apart.
    app.setTitle("Gestão de Eventos");
    // A list and not a single SeenBox, so that the number of boxes can be checked too.
    std::vector<SeenBox> boxes;
    whenModal([&](QWidget& modal) {
        boxes.push_back(look(modal));
        QTest::keyClick(&modal, Qt::Key_Return);
    });
    // The exception does not leave dispatch; its text comes up in the box with a full stop added,
    // "Filial não cadastrada" as "Filial não cadastrada.".
    app.dispatch([] { throw std::runtime_error("Filial não cadastrada"); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, ui::MessageKind::Error);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Filial não cadastrada."));
    // Captioned as every error box is (the checks' messageDlg too), not with the application's title.
    EXPECT_EQ(boxes[0].title, QStringLiteral("Erro"));
}

// showModal blocks inside dispatch while the handler types and clicks, so the result is there once
// dispatch returns. Afterwards the window is hidden but the form still exists, which is why its
// text can be read from the model.
TEST_F(BackendTest, ModalDialogRunsANestedLoopAndReturnsItsResult) {
    DemoDialog& dialog = app.createForm<DemoDialog>("frmDialogo");
    bool inside = false;
    whenModal([&](QWidget& modal) {
        // Noted here and checked after the loop has ended: the depth is 1 only while the dialog
        // runs and must be 0 again at the end.
        inside = backend.modalDepth() == 1 && &modal == skin.windowOf(dialog);
        // On a busy machine the window manager may give the dialog the focus a little later.
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 10000));
        // The keys go to whichever widget has the focus, so finding "abc" in edtTexto also shows
        // that the dialog opened with the focus there.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
        QTest::mouseClick(widgetOf(dialog.btnOk), Qt::LeftButton);
    });
    int result = 0;
    app.dispatch([&] { result = dialog.showModal(); });
    EXPECT_TRUE(inside);
    EXPECT_EQ(result, ui::ModalResult::Ok);
    EXPECT_EQ(dialog.edtTexto.text(), "abc");
    EXPECT_FALSE(skin.windowOf(dialog)->isVisible());
    EXPECT_EQ(backend.modalDepth(), 0);
}

TEST_F(BackendTest, ClosingTheModalWindowGivesCancel) {
    DemoDialog& dialog = app.createForm<DemoDialog>("frmDialogo");
    // Closes the window itself, with no button and so no modal result from one; showModal must
    // still answer Cancel.
    whenModal([&](QWidget& modal) { modal.close(); });
    int result = -1;
    app.dispatch([&] { result = dialog.showModal(); });
    EXPECT_EQ(result, ui::ModalResult::Cancel);
}

TEST_F(BackendTest, ModalDialogRefusingToCloseStaysOpen) {
    DemoDialog& dialog = app.createForm<DemoDialog>("frmDialogo");
    int queries = 0;
    dialog.onCloseQuery = [&](ui::Form&, bool& canClose) {
        // The first query gives 1 > 1, a refusal, and the second 2 > 1, a consent. So the click on
        // Cancel is turned down and the one on OK goes through, and the result must be Ok with no
        // trace of the refused Cancel.
        canClose = ++queries > 1;
    };
    whenModal([&](QWidget&) {
        QTest::mouseClick(widgetOf(dialog.btnCancelar), Qt::LeftButton);
        // Pending work is let through before the look at the window, which must still be open for
        // the second click.
        settle();
        EXPECT_TRUE(skin.windowOf(dialog)->isVisible());
        QTest::mouseClick(widgetOf(dialog.btnOk), Qt::LeftButton);
    });
    int result = -1;
    app.dispatch([&] { result = dialog.showModal(); });
    EXPECT_EQ(queries, 2);
    EXPECT_EQ(result, ui::ModalResult::Ok);
}

TEST_F(BackendTest, MessageBoxInsideAModalDialogNestsAnotherLoop) {
    DemoDialog& dialog = app.createForm<DemoDialog>("frmDialogo");
    int answer = -2;
    // Runs on the click, before the dialog closes with the button's own modal result; the answer
    // to the box does not change that result, so both are checked.
    dialog.btnOk.onClick = [&](ui::Control&) {
        answer = ui::messageDlg("Gravar?", ui::MessageKind::Confirmation,
                                { ui::MessageButton::Yes, ui::MessageButton::No });
    };
    whenModal([&](QWidget&) {
        // The inner handler must be in place before OK is clicked, since that click does not
        // return until the message box has been answered. The key S is the accelerator of "&Sim",
        // hence the Yes.
        whenModal([](QWidget& box) { QTest::keyClick(&box, Qt::Key_S); });
        QTest::mouseClick(widgetOf(dialog.btnOk), Qt::LeftButton);
    });
    int result = -1;
    app.dispatch([&] { result = dialog.showModal(); });
    EXPECT_EQ(answer, ui::ModalResult::Yes);
    EXPECT_EQ(result, ui::ModalResult::Ok);
}

TEST_F(BackendTest, HourglassIsQtsOverrideCursorUntilTheDefaultComesBack) {
    app.setCursor(ui::Cursor::HourGlass);
    // Must hold before the shape is read through the pointer. Qt gives null when no override
    // cursor is set, which is also how the end of the test knows that the hourglass was taken off.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    app.setCursor(ui::Cursor::Default);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Checks the flag the backend reports after each switch by the application, not what is drawn.
TEST_F(BackendTest, BusyAnimationShowsAndHides) {
    app.setBusyAnimation(true);
    EXPECT_TRUE(backend.busyAnimation());
    app.setBusyAnimation(false);
    EXPECT_FALSE(backend.busyAnimation());
}

} // namespace

} // namespace pqv::skin::test
