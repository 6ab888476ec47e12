/*
 * Shows a database navigator as a row of tool buttons that share the widget's width. syncItems
 * recreates the buttons from the navigator's visible set, then places them and sets their enabled
 * states. Later resizes run arrangeChildren alone, and state changes run syncOptions alone. A
 * click is passed to input() with the button's kind; nothing is changed here in answer to it.
 */
#include "skin/qt/NavigatorView.h"

#include "skin/qt/EventHook.h"
#include "skin/qt/Glyphs.h"
#include "skin/qt/Skin.h"
#include "skin/qt/Texts.h"

#include "toolkit/ui/UserInput.h"

#include <QToolButton>

namespace pqv::skin {

namespace {

// The hints of the buttons, as the platform's navigator shows them.
const char* hintOf(ui::NavigateButton button) {
    switch (button) {
    case ui::NavigateButton::First:
        return "Primeiro registro";
    case ui::NavigateButton::Prior:
        return "Registro anterior";
    case ui::NavigateButton::Next:
        return "Próximo registro";
    case ui::NavigateButton::Last:
        return "Último registro";
    case ui::NavigateButton::Insert:
        return "Incluir registro";
    case ui::NavigateButton::Delete:
        return "Excluir registro";
    case ui::NavigateButton::Edit:
        return "Alterar registro";
    case ui::NavigateButton::Post:
        return "Gravar alterações";
    case ui::NavigateButton::Cancel:
        return "Cancelar alterações";
    case ui::NavigateButton::Refresh:
        return "Atualizar dados";
    }
    // Reached only by a value outside the cases above; its button would get an empty hint.
    return "";
}

// This order is the order on screen, from left to right, whatever order the visible set has. A
// kind missing from the list would get no button.
constexpr ui::NavigateButton allButtons[] = { ui::NavigateButton::First,  ui::NavigateButton::Prior,
                                              ui::NavigateButton::Next,   ui::NavigateButton::Last,
                                              ui::NavigateButton::Insert, ui::NavigateButton::Delete,
                                              ui::NavigateButton::Edit,   ui::NavigateButton::Post,
                                              ui::NavigateButton::Cancel, ui::NavigateButton::Refresh };

} // namespace

NavigatorView::NavigatorView(FormView& form, ui::DBNavigator& navigator)
    : ControlView(form, navigator)
    , m_navigator(navigator) {
    setWidget(new QWidget);
    new EventHook(widget(), [this](QEvent& event) {
        if (event.type() == QEvent::Resize && attached())
            arrangeChildren();
        return false;
    });
}

// Only visible buttons are in m_buttons, so a hidden kind gives null. The pointer is valid until
// the next syncItems, which deletes the buttons.
QToolButton* NavigatorView::button(ui::NavigateButton which) const {
    for (const auto& [kind, button] : m_buttons) {
        if (kind == which)
            return button;
    }
    return nullptr;
}

void NavigatorView::syncItems() {
    for (auto& [kind, button] : m_buttons)
        delete button;
    m_buttons.clear();
    for (ui::NavigateButton kind : allButtons) {
        if (!m_navigator.visibleButtons().count(kind))
            continue;
        auto* button = new QToolButton(widget());
        button->setObjectName(toQString("nav" + ui::navigateButtonName(kind)));
        button->setIcon(Glyphs::forNavigator(kind));
        button->setToolTip(QString::fromUtf8(hintOf(kind)));
        // Without focus of its own, a clicked button leaves the keyboard focus in the control the
        // user was editing.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(false);
        QObject::connect(button, &QToolButton::clicked, button,
                         [this, kind] { input().clickNavigator(m_navigator, kind); });
        // A child added to a parent that is already visible stays hidden until it is shown.
        button->show();
        m_buttons.emplace_back(kind, button);
    }
    arrangeChildren();
    syncOptions();
}

void NavigatorView::arrangeChildren() {
    if (m_buttons.empty())
        return;
    const int count = static_cast<int>(m_buttons.size());
    const int width = widget()->width();
    const int height = widget()->height();
    for (int i = 0; i < count; ++i) {
        // Multiplying before dividing spreads the rounding, so the buttons meet without gaps and
        // fill the width: 100 pixels for 3 buttons gives edges 0, 33, 66 and 100, and widths 33,
        // 33 and 34.
        const int left = width * i / count;
        const int right = width * (i + 1) / count;
        QToolButton* button = m_buttons[static_cast<std::size_t>(i)].second;
        button->setGeometry(left, 0, right - left, height);
        // The icon leaves 8 pixels of the shorter side free, but is never below 8: a 33 by 25
        // button gets 17, a 33 by 12 button gets 8.
        const int side = std::max(8, std::min(right - left, height) - 8);
        button->setIconSize(QSize(side, side));
    }
}

void NavigatorView::syncOptions() {
    for (auto& [kind, button] : m_buttons)
        button->setEnabled(m_navigator.buttonEnabled(kind));
}

// The buttons have states of their own, so they are read again after the base class has handled
// the control.
void NavigatorView::syncEnabled() {
    ControlView::syncEnabled();
    syncOptions();
}

} // namespace pqv::skin
