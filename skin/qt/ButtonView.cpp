/*
 * Wraps four kinds of model button in one view around a QAbstractButton. The constructor chosen
 * creates the Qt widget, and the typed pointer it sets, if it sets one, later selects the branch
 * in the sync methods. Clicks run through clicked() to the model's input, after which the checked
 * state is read back.
 */
#include "skin/qt/ButtonView.h"

#include "skin/qt/FormView.h"
#include "skin/qt/Glyphs.h"
#include "skin/qt/Skin.h"
#include "skin/qt/Texts.h"

#include "toolkit/ui/Button.h"
#include "toolkit/ui/CheckBox.h"
#include "toolkit/ui/RadioButton.h"
#include "toolkit/ui/SpeedButton.h"
#include "toolkit/ui/UserInput.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>

namespace pqv::skin {

ButtonView::ButtonView(FormView& form, ui::Button& button)
    : ControlView(form, button) {
    auto* push = new QPushButton;
    // In a dialog, an auto-default button would become the default on getting the focus and answer
    // Enter by itself.
    push->setAutoDefault(false);
    m_button = push;
    setWidget(m_button);
    connectClick();
}

ButtonView::ButtonView(FormView& form, ui::SpeedButton& button)
    : ControlView(form, button)
    , m_speedButton(&button) {
    auto* tool = new QToolButton;
    tool->setAutoRaise(true);
    m_button = tool;
    setWidget(m_button);
    connectClick();
}

ButtonView::ButtonView(FormView& form, ui::CheckBox& box)
    : ControlView(form, box)
    , m_checkBox(&box) {
    m_button = new QCheckBox;
    setWidget(m_button);
    connectClick();
}

ButtonView::ButtonView(FormView& form, ui::RadioButton& button)
    : ControlView(form, button)
    , m_radioButton(&button) {
    auto* radio = new QRadioButton;
    // Which radio button is checked is the model's business (one per parent).
    radio->setAutoExclusive(false);
    m_button = radio;
    setWidget(m_button);
    connectClick();
}

void ButtonView::connectClick() {
    // Qt emits clicked for a click but not for setChecked(), so writing the state back in
    // syncChecked() does not come round here again.
    QObject::connect(m_button, &QAbstractButton::clicked, m_button, [this] { clicked(); });
}

void ButtonView::clicked() {
    if (syncing())
        return;
    // The view stays alive until control returns to the event loop, even when the click frees the form.
    input().click(control());
    if (!attached())
        return; // the click freed the control
    SyncScope scope(*this);
    syncChecked();
}

void ButtonView::syncCaption() {
    m_button->setText(toQString(control().caption()));
    // The cast holds because m_speedButton is set just by the constructor that creates a
    // QToolButton.
    if (m_speedButton) {
        auto* tool = static_cast<QToolButton*>(m_button);
        const bool hasIcon = !tool->icon().isNull();
        tool->setToolButtonStyle(!hasIcon                      ? Qt::ToolButtonTextOnly
                                 : control().caption().empty() ? Qt::ToolButtonIconOnly
                                                               : Qt::ToolButtonTextBesideIcon);
    }
}

void ButtonView::syncChecked() {
    // Push and speed buttons set neither pointer, so nothing is copied for them.
    if (m_checkBox) {
        m_button->setChecked(m_checkBox->checked());
    } else if (m_radioButton) {
        m_button->setChecked(m_radioButton->checked());
    }
}

void ButtonView::syncAppearance() {
    ControlView::syncAppearance();
    if (m_speedButton) {
        auto* tool = static_cast<QToolButton*>(m_button);
        tool->setAutoRaise(m_speedButton->flat());
        tool->setIcon(Glyphs::forButton(*m_speedButton));
        const ui::Rect& b = control().bounds();
        // The icon leaves 6 pixels of the shorter side free but is never under 16: a 30 by 25
        // button gets 19, a 100 by 20 one gets 16.
        const int side = std::max(16, std::min(b.width, b.height) - 6);
        tool->setIconSize(QSize(side, side));
        // The button style depends on whether there is an icon, so it is chosen again after
        // setIcon().
        syncCaption();
    }
}

} // namespace pqv::skin
