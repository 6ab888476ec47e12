/*
 * Keeps one Qt widget in step with one model control. The control's changed signal reaches
 * update(), which picks the matching sync method, and updateAll() copies the state in one go when
 * a parent view adopts the widget. Placement runs upwards: a changed child asks its parent's view,
 * which lays out its children together. Both update methods do nothing until a subclass has called
 * setWidget(), or once detach() has run.
 */
#include "skin/qt/ControlView.h"

#include "skin/qt/AlignLayout.h"
#include "skin/qt/Colors.h"
#include "skin/qt/FormView.h"
#include "skin/qt/Skin.h"
#include "skin/qt/Texts.h"

#include "toolkit/ui/Control.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/UserInput.h"

#include <QMouseEvent>
#include <QWidget>

namespace pqv::skin {

ControlView::ControlView(FormView& form, ui::Control& control)
    : m_form(form)
    , m_control(control) {
    m_changedId = control.changed.connect([this](ui::Control&, ui::ControlChange change) { update(change); });
    m_destroyingId =
        control.destroying.connect([this](ui::Component&) { m_form.controlDestroying(m_control); });
}

// The derived part is already destroyed here, so a released() override is reached only if detach()
// ran earlier, as FormView sees to in doom() and in its own detach().
ControlView::~ControlView() {
    detach();
    // The guard is null when a parent widget has already deleted this one, which prevents a second
    // delete.
    if (QWidget* widget = m_widgetGuard.data())
        delete widget;
}

void ControlView::detach() {
    if (!m_attached)
        return;
    // Cleared first, so a repeated call returns at once and neither disconnects nor releases
    // twice.
    m_attached = false;
    m_control.changed.disconnect(m_changedId);
    m_control.destroying.disconnect(m_destroyingId);
    released();
}

void ControlView::setWidget(QWidget* widget) {
    m_widget = widget;
    m_widgetGuard = widget;
    m_widget->setObjectName(toQString(m_control.name()));
    if (!m_control.acceptsFocus())
        m_widget->setFocusPolicy(Qt::NoFocus);
    else if (!m_control.focusOnClick())
        m_widget->setFocusPolicy(Qt::TabFocus);
    else
        m_widget->setFocusPolicy(Qt::ClickFocus);
}

ui::UserInput& ControlView::input() const {
    return m_form.skin().input();
}

bool ControlView::takeFocus() {
    // The model may refuse the focus, so the answer is read back from the control after asking.
    if (!m_control.focused())
        input().focus(m_control);
    return m_control.focused();
}

QRect ControlView::alignArea() const {
    QWidget* area = childArea();
    return area ? area->contentsRect() : QRect();
}

void ControlView::adoptChild(ControlView& child) {
    QWidget* area = childArea();
    if (child.widget()->parentWidget() != area)
        child.widget()->setParent(area);
    // The state is copied after the parent is set, because syncAppearance() starts from the parent
    // widget's palette.
    child.updateAll();
    // A child shown by its own flag appears with its parent; setParent hid it.
    child.syncVisible();
}

bool ControlView::holdsChild(const ControlView& child) const {
    return child.widget() && child.widget()->parentWidget() == childArea();
}

void ControlView::arrangeChildren() {
    QWidget* area = childArea();
    if (!area || !m_attached)
        return;
    std::vector<ControlView*> children;
    std::vector<AlignLayout::Item> items;
    for (ui::Control* child : m_control.children()) {
        ControlView* view = m_form.viewOf(child);
        // A child whose widget sits elsewhere is left out; it gets its place once adoptChild() has
        // moved it here.
        if (!view || !view->widget() || view->widget()->parentWidget() != area)
            continue;
        const ui::Rect& b = child->bounds();
        children.push_back(view);
        items.push_back(
            { child->align(), view->geometryFor(QRect(b.left, b.top, b.width, b.height)), child->visible() });
    }
    const std::vector<QRect> rects = AlignLayout::arrange(items, alignArea());
    // The rectangles match children by index. A child area that changes size here raises a resize
    // event, and FormView::eventFilter then arranges that child's own children.
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i]->widget()->geometry() != rects[i])
            children[i]->widget()->setGeometry(rects[i]);
    }
}

void ControlView::syncGeometry() {
    if (ControlView* parent = m_form.viewOf(m_control.parent()))
        parent->arrangeChildren();
}

void ControlView::update(ui::ControlChange change) {
    if (!m_widget || !m_attached)
        return;
    // The scope is a counter, so a sync method that opens its own scope does not end this one
    // early.
    SyncScope scope(*this);
    switch (change) {
    case ui::ControlChange::Caption:
        syncCaption();
        // A new caption can change what geometryFor() returns, as for a label that grows, so the
        // parent lays out again.
        syncGeometry();
        break;
    case ui::ControlChange::Text:
        syncText();
        break;
    case ui::ControlChange::Enabled:
        syncEnabled();
        break;
    case ui::ControlChange::Visible:
        syncVisible();
        syncGeometry();
        break;
    case ui::ControlChange::Geometry:
        syncGeometry();
        break;
    case ui::ControlChange::Appearance:
        syncAppearance();
        break;
    // The widget may have to move under another view, which only the form view can find.
    case ui::ControlChange::Parent:
        m_form.parentChanged(m_control);
        break;
    case ui::ControlChange::Checked:
        syncChecked();
        break;
    case ui::ControlChange::Focus:
        m_form.focusChanged();
        break;
    case ui::ControlChange::Items:
        syncItems();
        break;
    case ui::ControlChange::Rows:
        syncRows();
        break;
    case ui::ControlChange::Current:
        syncCurrent();
        break;
    case ui::ControlChange::ActivePage:
        syncActivePage();
        break;
    case ui::ControlChange::Options:
        syncOptions();
        break;
    case ui::ControlChange::Window:
        syncWindow();
        break;
    case ui::ControlChange::TabOrder:
        break;
    }
}

// Visibility and geometry are left out: adoptChild() sets the first and the parent's
// arrangeChildren() the second.
void ControlView::updateAll() {
    if (!m_widget || !m_attached)
        return;
    SyncScope scope(*this);
    syncCaption();
    syncEnabled();
    syncAppearance();
    syncText();
    syncChecked();
    syncOptions();
    syncItems();
    syncRows();
    syncCurrent();
    syncActivePage();
}

void ControlView::syncEnabled() {
    m_widget->setEnabled(m_control.enabled());
}

void ControlView::syncVisible() {
    m_widget->setVisible(m_control.visible());
}

void ControlView::syncAppearance() {
    m_widget->setToolTip(toQString(m_control.hint()));

    QFont font = m_widget->font();
    if (font.bold() != m_control.fontBold()) {
        font.setBold(m_control.fontBold());
        m_widget->setFont(font);
    }

    // Starting from the parent's palette lets a control without a colour of its own look like its
    // surroundings.
    QPalette palette = m_widget->parentWidget() ? m_widget->parentWidget()->palette() : m_widget->palette();
    bool own = false;
    if (auto background = toQColor(m_control.color(), palette)) {
        palette.setColor(QPalette::Window, *background);
        palette.setColor(QPalette::Base, *background);
        palette.setColor(QPalette::Button, *background);
        own = true;
    }
    if (auto foreground = toQColor(m_control.fontColor(), palette)) {
        palette.setColor(QPalette::WindowText, *foreground);
        palette.setColor(QPalette::Text, *foreground);
        palette.setColor(QPalette::ButtonText, *foreground);
        own = true;
    }
    if (own) {
        m_widget->setPalette(palette);
        // A font colour alone also sets a palette, but the background is filled only when the
        // control has a colour itself.
        m_widget->setAutoFillBackground(toQColor(m_control.color(), palette).has_value());
    } else if (m_widget->testAttribute(Qt::WA_SetPalette)) {
        m_widget->setPalette(QPalette());
        m_widget->setAutoFillBackground(false);
    }
}

bool ControlView::mousePressed(QWidget*, QMouseEvent& event) {
    if (event.button() != Qt::LeftButton || !m_control.focusOnClick())
        return false;
    // Used up when the model refused the focus; otherwise Qt handles the press as usual.
    return !takeFocus();
}

} // namespace pqv::skin
