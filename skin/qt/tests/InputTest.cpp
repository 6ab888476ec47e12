// The user's input on real Qt widgets reaches the model, and only the model decides what it does.
#include "DemoForm.h"
#include "SkinFixture.h"

#include "toolkit/data/Abort.h"
#include "toolkit/ui/Key.h"
#include "toolkit/ui/UserInput.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTabBar>
#include <QToolButton>

#include "skin/qt/FormView.h"
#include "skin/qt/Glyphs.h"
#include "skin/qt/PageControlView.h"

#include <algorithm>

namespace pqv::skin::test {

namespace {

// Sends clicks and keys to the widgets and then checks the model, the widget and the trace.
// Changes made from code go through app.dispatch instead, and the widgets are often checked right
// after it returns.
class InputTest : public SkinFixture {
protected:
    DemoForm& form = shownForm<DemoForm>("frmDemo");

    // Clicks the centre of the widget. If the control has no widget, the failure names the
    // control, but the calling test goes on.
    void click(const ui::Control& control) {
        QWidget* widget = widgetOf(control);
        ASSERT_NE(widget, nullptr) << control.name();
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }
    // A key as the user presses it: to the widget that has Qt's focus.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* focused = QApplication::focusWidget();
        // With no focused widget the key would have nowhere to go, so the helper stops here.
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, key, modifiers);
        settle();
    }
};

TEST_F(InputTest, ToolbarButtonClickRunsItsHandlerInTheModel) {
    auto* button = qobject_cast<QToolButton*>(widgetOf(form.sbtFiltro));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Filtrar"));
    EXPECT_FALSE(button->icon().isNull());
    click(form.sbtFiltro);
    // Comparing the whole trace also catches a handler that runs twice for one click.
    EXPECT_EQ(form.trace, std::vector<std::string> { "sbtFiltroClick" });
}

TEST_F(InputTest, EveryCommandButtonOfTheScreensAndTheirDialogsShowsAnIcon) {
    // Flat buttons without a caption: a button without its icon cannot be seen at all.
    for (const char* name :
         { "sbtFiltro", "sbtFecharPesq", "sbtCanFechaPesq", "sbtApagarAval", "sbtIncluir", "sbtAlterar",
           "sbtExcluir", "sbtProcurar", "sbtVerificar", "sbtConfirmar", "sbtCancelar", "sbtImprimir",
           "sbtAjuda", "sbtFechar", "sbtConfirma", "sbtCancel", "btfSaveOpc", "btfLoadOpc", "sbtExportar" }) {
        // A bare button with just its name set, on no form, so the icon must be found without one.
        ui::SpeedButton button;
        button.setName(name);
        EXPECT_FALSE(Glyphs::forButton(button).isNull()) << name;
    }
}

TEST_F(InputTest, DisabledToolbarButtonDoesNothingAndFollowsTheModel) {
    // The pointer is kept across the change below: enabling the control has to update this same
    // widget, not replace it.
    QWidget* button = widgetOf(form.sbtApagar);
    EXPECT_FALSE(button->isEnabled());
    click(form.sbtApagar);
    EXPECT_TRUE(form.trace.empty());

    app.dispatch([&] { form.sbtApagar.setEnabled(true); });
    EXPECT_TRUE(button->isEnabled());
    click(form.sbtApagar);
    EXPECT_EQ(form.trace, std::vector<std::string> { "sbtApagarClick" });
}

TEST_F(InputTest, CtrlLRunsItsMenuItemBeforeTheFocusedControlSeesTheKey) {
    // 'L' is 76 and the Ctrl flag adds 16384, which gives 16460.
    ASSERT_EQ(form.mnuFiltrar.shortCut(), 16460);
    std::vector<int> keysSeen;
    form.edtNome.onKeyDown = [&](ui::Control&, int& key, ui::ShiftState) {
        keysSeen.push_back(key);
    };
    click(form.edtNome);
    ASSERT_EQ(QApplication::focusWidget(), widgetOf(form.edtNome));
    // Entering the field may leave entries, so the trace is emptied before the shortcut.
    form.trace.clear();
    press(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(form.trace, std::vector<std::string> { "sbtFiltroClick" });
    // The menu takes the key first, and the edit's own handler must never hear of it.
    EXPECT_TRUE(keysSeen.empty());
}

TEST_F(InputTest, ShortcutOfADisabledMenuItemGoesOnToTheControl) {
    std::vector<int> keysSeen;
    form.edtNome.onKeyDown = [&](ui::Control&, int& key, ui::ShiftState shift) {
        // Ignores keys pressed without Ctrl, so just the combination under test is collected.
        if (shift.has(ui::Modifier::Ctrl))
            keysSeen.push_back(key);
    };
    click(form.edtNome);
    form.trace.clear();
    // Ctrl+D belongs to mnuApagar, which the form leaves disabled.
    press(Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(form.trace.empty());
    EXPECT_EQ(keysSeen, std::vector<int> { 'D' });
}

TEST_F(InputTest, MenuActionShowsCaptionShortcutAndEnabledState) {
    FormView* view = skin.viewOf(form);
    ASSERT_NE(view, nullptr);
    const std::vector<QAction*> bar = view->menuActions();
    // The sizes are asserted before indexing, here and for the submenu, because reading past the
    // end would crash instead of failing the test.
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_EQ(bar[0]->text(), QStringLiteral("&Manutenção"));
    QMenu* menu = bar[0]->menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    QAction* filtrar = menu->actions()[0];
    QAction* apagar = menu->actions()[1];
    // Qt draws the text after the tab in the shortcut column, so the key is shown without being
    // registered with the action.
    EXPECT_EQ(filtrar->text(), QStringLiteral("&Filtrar\tCtrl+L"));
    EXPECT_TRUE(filtrar->isEnabled());
    EXPECT_FALSE(apagar->isEnabled());
    // The key is the model's: Qt gets no shortcut that would run the item a second time.
    EXPECT_TRUE(filtrar->shortcut().isEmpty());

    // Stands for the user picking the item from the open menu.
    filtrar->trigger();
    settle();
    EXPECT_EQ(form.trace, std::vector<std::string> { "sbtFiltroClick" });

    app.dispatch([&] {
        form.mnuApagar.setEnabled(true);
        form.mnuApagar.setChecked(true);
    });
    EXPECT_TRUE(apagar->isEnabled());
    EXPECT_TRUE(apagar->isChecked());
    // A checkable action toggles itself when triggered; the model's mark is put back.
    apagar->trigger();
    settle();
    EXPECT_TRUE(apagar->isChecked());
    // Looks at the last entry only, as the first item's click is still in the trace.
    EXPECT_EQ(form.trace.back(), "mnuApagarClick");
}

TEST_F(InputTest, VetoedExitKeepsTheQtFocusOnTheControlBeingLeft) {
    // Entering edtCodigo from another edit makes its focus the result of a click, whatever had the
    // focus at the start.
    click(form.edtNome);
    click(form.edtCodigo);
    ASSERT_TRUE(form.edtCodigo.focused());
    ASSERT_EQ(QApplication::focusWidget(), widgetOf(form.edtCodigo));
    form.trace.clear();
    form.refuseExit = true;

    // The exit handler throws Abort here, and Qt's focus has to end up back on the edit that
    // refused.
    click(form.edtNome);
    EXPECT_TRUE(form.edtCodigo.focused());
    EXPECT_EQ(QApplication::focusWidget(), widgetOf(form.edtCodigo));

    press(Qt::Key_Tab);
    EXPECT_TRUE(form.edtCodigo.focused());
    EXPECT_EQ(QApplication::focusWidget(), widgetOf(form.edtCodigo));
    // One entry for the click and one for Tab. Putting Qt's focus back must not ask the edit to
    // exit again, which would raise the count.
    EXPECT_EQ(std::count(form.trace.begin(), form.trace.end(), "edtCodigoExit"), 2);

    // With the refusal lifted, the same click goes through, so the earlier result came from the
    // veto.
    form.refuseExit = false;
    click(form.edtNome);
    EXPECT_TRUE(form.edtNome.focused());
    EXPECT_EQ(QApplication::focusWidget(), widgetOf(form.edtNome));
}

TEST_F(InputTest, FocusMovedByTheModelMovesTheQtFocus) {
    app.dispatch([&] { form.edtNome.setFocus(); });
    EXPECT_EQ(QApplication::focusWidget(), widgetOf(form.edtNome));
    // Tab goes through the model's tab order.
    press(Qt::Key_Tab);
    // medFilial comes after edtNome in the order in which the form gave its controls a parent.
    EXPECT_TRUE(form.medFilial.focused());
    EXPECT_EQ(QApplication::focusWidget(), widgetOf(form.medFilial));
}

TEST_F(InputTest, TypingGoesThroughTheModelWithItsMaximumLength) {
    click(form.edtCodigo);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12345678"));
    settle();
    EXPECT_EQ(form.edtCodigo.text(), "123456");
    auto* line = qobject_cast<QLineEdit*>(widgetOf(form.edtCodigo));
    EXPECT_EQ(line->text(), QStringLiteral("123456"));
    EXPECT_EQ(line->cursorPosition(), 6);
    // rfind with position 0 tests for a prefix. The edit holds six characters, so the 7 and 8 are
    // refused and must not report a change.
    EXPECT_EQ(std::count_if(form.trace.begin(), form.trace.end(),
                            [](const std::string& s) { return s.rfind("edtCodigoChange:", 0) == 0; }),
              6);
    // The caret stands after the 6, so Backspace removes that digit.
    press(Qt::Key_Backspace);
    EXPECT_EQ(form.edtCodigo.text(), "12345");
    EXPECT_EQ(line->text(), QStringLiteral("12345"));
}

TEST_F(InputTest, AccentedTextArrivesAsTyped) {
    click(form.edtNome);
    // Each character as the keyboard layout delivers it: a key event with its text.
    for (QChar ch : QStringLiteral("Conceição")) {
        // The key code is 0 and the character travels in the event's text alone, so the skin must
        // read the text to get "ç" and "ã".
        QKeyEvent event(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    }
    settle();
    EXPECT_EQ(form.edtNome.text(), "Conceição");
}

TEST_F(InputTest, MaskedEditShowsTheMaskWidthAndRefusesLetters) {
    QWidget* edit = widgetOf(form.medFilial);
    // Clicks near the left edge, not in the centre as click() does, so that typing starts at the
    // first position.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(3, edit->height() / 2));
    settle();
    // The "a" is refused without using up a position, so the 2 lands right after the 1 and two
    // blanks remain.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1a2"));
    settle();
    auto* line = qobject_cast<QLineEdit*>(widgetOf(form.medFilial));
    EXPECT_EQ(line->text(), QStringLiteral("12  "));
    EXPECT_EQ(form.medFilial.text(), "12  ");
}

TEST_F(InputTest, TextSetByCodeShowsInTheWidget) {
    app.dispatch([&] { form.edtNome.setText("Filial Centro"); });
    EXPECT_EQ(qobject_cast<QLineEdit*>(widgetOf(form.edtNome))->text(), QStringLiteral("Filial Centro"));
    // Read-only is a separate property from the text and must reach the line edit as well.
    app.dispatch([&] { form.edtNome.setReadOnly(true); });
    EXPECT_TRUE(qobject_cast<QLineEdit*>(widgetOf(form.edtNome))->isReadOnly());
}

TEST_F(InputTest, CheckBoxClickIsTheModelsToggle) {
    auto* box = qobject_cast<QCheckBox*>(widgetOf(form.chbPendente));
    ASSERT_NE(box, nullptr);
    form.trace.clear();
    // If the code edit has the focus, leaving it would record an exit; without the handler the
    // trace holds just the check box's entry.
    form.edtCodigo.onExit = nullptr;
    click(form.chbPendente);
    // One click must toggle once: if both Qt and the model flipped the box, the two states would
    // disagree or cancel out.
    EXPECT_TRUE(form.chbPendente.checked());
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(form.trace, std::vector<std::string> { "chbPendenteClick" });
    // Setting the state from code has to show in the widget too, without a click.
    app.dispatch([&] { form.chbPendente.setChecked(false); });
    EXPECT_FALSE(box->isChecked());
}

TEST_F(InputTest, LabelShowsItsAcceleratorAndBoldFont) {
    auto* label = qobject_cast<QLabel*>(widgetOf(form.lblCodigo));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("&Código"));
    // The buddy is the widget of the label's focus control, the Qt counterpart of setFocusControl.
    EXPECT_EQ(label->buddy(), widgetOf(form.edtCodigo));
    EXPECT_TRUE(label->font().bold());
    app.dispatch([&] { form.lblCodigo.setFontBold(false); });
    EXPECT_FALSE(label->font().bold());
}

TEST_F(InputTest, LabelAcceleratorAsksTheModelForTheFocus) {
    click(form.edtNome);
    ASSERT_TRUE(form.edtNome.focused());
    // Alt+C comes from the "&C" in the label's caption.
    press(Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(form.edtCodigo.focused());
    EXPECT_EQ(QApplication::focusWidget(), widgetOf(form.edtCodigo));

    // Refused by the control being left: both focuses stay.
    form.edtCodigo.onExit = [](ui::Control&) {
        throw data::Abort();
    };
    // Points the label at the other edit and gives it the accelerator N, so Alt+N asks to leave
    // the edit that refuses.
    app.dispatch([&] { form.lblCodigo.setFocusControl(&form.edtNome); });
    app.dispatch([&] { form.lblCodigo.setCaption("&Nome"); });
    press(Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(form.edtCodigo.focused());
    EXPECT_EQ(QApplication::focusWidget(), widgetOf(form.edtCodigo));
}

TEST_F(InputTest, HiddenAndDisabledControlsFollowTheModel) {
    QWidget* edit = widgetOf(form.edtNome);
    app.dispatch([&] { form.edtNome.setVisible(false); });
    EXPECT_FALSE(edit->isVisible());
    app.dispatch([&] { form.edtNome.setVisible(true); });
    EXPECT_TRUE(edit->isVisible());
    // Disabling the panel must disable the button on it, though the button's own setting is
    // untouched.
    app.dispatch([&] { form.panMenu.setEnabled(false); });
    EXPECT_FALSE(widgetOf(form.sbtFiltro)->isEnabled());
    click(form.sbtFiltro);
    EXPECT_TRUE(form.trace.empty());
}

TEST_F(InputTest, TabClickIsTheUsersChoiceOfThePage) {
    // The tab bar is a part of the page control's view, so the test goes through the view to reach
    // it.
    auto* view = dynamic_cast<PageControlView*>(skin.viewOf(form.pgcPadrao));
    ASSERT_NE(view, nullptr);
    QTabBar* tabs = view->tabBar();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Orçamento"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Pesquisa"));
    EXPECT_EQ(tabs->currentIndex(), 0);
    // The tabs along the top, the active page below them.
    EXPECT_EQ(tabs->geometry(), QRect(0, 0, widgetOf(form.pgcPadrao)->width(), tabs->sizeHint().height()));
    // Turns the page's top left corner into page control coordinates; its y must not lie above the
    // bottom of the tabs.
    EXPECT_GE(widgetOf(form.tshPadrao)->mapTo(widgetOf(form.pgcPadrao), QPoint(0, 0)).y(), tabs->height());

    // Opening the other page may take the focus from the code edit, and its exit entry would spoil
    // the exact comparison below.
    form.edtCodigo.onExit = nullptr;
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    settle();
    EXPECT_EQ(form.pgcPadrao.activePage(), &form.tshPesquisa);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_TRUE(widgetOf(form.dbgPesquisa)->isVisible());
    EXPECT_EQ(form.trace, std::vector<std::string> { "pgcPadraoChange" });

    // From code: the page shows, no change event.
    app.dispatch([&] { form.pgcPadrao.setActivePage(&form.tshPadrao); });
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_FALSE(widgetOf(form.dbgPesquisa)->isVisible());
    // Still the single entry from the click: a page set by code must add none.
    EXPECT_EQ(form.trace.size(), 1u);
}

TEST_F(InputTest, DisabledPageKeepsAClickableTabWithGreyText) {
    auto* view = dynamic_cast<PageControlView*>(skin.viewOf(form.pgcPadrao));
    QTabBar* tabs = view->tabBar();
    app.dispatch([&] { form.tshPesquisa.setEnabled(false); });
    // Qt would refuse clicks on a disabled tab, so the tab stays enabled and just its text takes
    // the disabled colour. The page itself is what gets disabled.
    EXPECT_TRUE(tabs->isTabEnabled(1));
    EXPECT_EQ(tabs->tabTextColor(1), tabs->palette().color(QPalette::Disabled, QPalette::WindowText));
    EXPECT_FALSE(widgetOf(form.tshPesquisa)->isEnabled());
    app.dispatch([&] { form.tshPesquisa.setTabVisible(false); });
    // Hiding a tab keeps its index, so 1 still means the same page.
    EXPECT_FALSE(tabs->isTabVisible(1));
}

TEST_F(InputTest, ControlsAddedAndDestroyedLaterGetAndLoseTheirWidgets) {
    // Created after the form is already shown, so its widget has to be made on the fly once the
    // control gets a parent.
    auto& late = form.create<ui::Edit>("edtTarde");
    app.dispatch([&] {
        late.setParent(&form);
        late.setBounds({ 8, 70, 80, 21 });
        late.setText("novo");
    });
    QWidget* widget = widgetOf(late);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(qobject_cast<QLineEdit*>(widget)->text(), QStringLiteral("novo"));
    EXPECT_EQ(widget->geometry(), QRect(8, 70, 80, 21));
    // QPointer turns null when the widget is destroyed, which a plain pointer could not show.
    QPointer<QWidget> guard(widget);
    // Ends the control's life, so `late` must not be used after this line.
    form.destroyComponent(late);
    settle();
    EXPECT_TRUE(guard.isNull());
}

} // namespace

} // namespace pqv::skin::test
