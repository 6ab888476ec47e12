/*
 * Keeps the tree of parents and children that places controls on a form, apart from the ownership
 * tree in Component. A parent holds its children in two lists, one in order of insertion and one
 * in tab order, and both change together when a control moves. Setters ignore an unchanged value
 * and otherwise store it before calling notifyChanged(). Focus is held by the form, found by
 * walking up the parents.
 */
#include "toolkit/ui/Control.h"

#include "toolkit/ui/Form.h"

#include <algorithm>
#include <stdexcept>

namespace pqv::ui {

Control::Control() = default;

Control::~Control() {
    // Told first, while the parent chain still leads to the form. The test against this is for a
    // form, which finds itself.
    if (Form* f = form(); f && f != this)
        f->controlLeaving(*this);
    // Children are only unlinked, not deleted: their owner destroys them, perhaps later, and they
    // must not reach back to this parent.
    for (Control* child : m_children)
        child->m_parent = nullptr;
    m_children.clear();
    m_tabList.clear();
    detachFromParent();
}

void Control::detachFromParent() {
    if (!m_parent)
        return;
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    auto& tabList = m_parent->m_tabList;
    tabList.erase(std::remove(tabList.begin(), tabList.end(), this), tabList.end());
    // Kept because m_parent is cleared before the old parent is told, so that childRemoved() sees
    // the control fully detached.
    Control* old = m_parent;
    m_parent = nullptr;
    old->childRemoved(*this);
    old->notifyChanged(ControlChange::Parent);
}

void Control::setParent(Control* parent) {
    if (parent == m_parent)
        return;
    // Walks up from the new parent before anything changes, so a refused move leaves the tree as
    // it was. The first step also catches a control given itself as parent.
    for (Control* p = parent; p; p = p->m_parent) {
        if (p == this)
            throw std::invalid_argument("Um controle não pode ficar dentro de si mesmo.");
    }
    // This also runs for a move within the same form, since the control leaves its place for a
    // moment.
    if (Form* f = form(); f && f != this)
        f->controlLeaving(*this);
    detachFromParent();
    m_parent = parent;
    if (parent) {
        parent->m_children.push_back(this);
        // A newly placed control comes last in tab order until setTabOrder() moves it. A null
        // parent only detaches.
        parent->m_tabList.push_back(this);
        parent->childAdded(*this);
        parent->notifyChanged(ControlChange::Parent);
    }
    notifyChanged(ControlChange::Parent);
}

Form* Control::form() const {
    const Control* c = this;
    while (c->m_parent)
        c = c->m_parent;
    // Null when the topmost control is not a form, as for a control not yet placed on one.
    return dynamic_cast<Form*>(const_cast<Control*>(c));
}

bool Control::contains(const Control& other) const {
    // The walk starts at the other control, so a control contains itself.
    for (const Control* c = &other; c; c = c->m_parent) {
        if (c == this)
            return true;
    }
    return false;
}

void Control::setCaption(std::string caption) {
    if (caption == m_caption)
        return;
    m_caption = std::move(caption);
    notifyChanged(ControlChange::Caption);
}

void Control::setHint(std::string hint) {
    if (hint == m_hint)
        return;
    m_hint = std::move(hint);
    notifyChanged(ControlChange::Appearance);
}

void Control::setEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    notifyChanged(ControlChange::Enabled);
}

void Control::setVisible(bool visible) {
    if (visible == m_visible)
        return;
    m_visible = visible;
    notifyChanged(ControlChange::Visible);
}

bool Control::isEnabledInTree() const {
    // One disabled ancestor is enough, while the control's own flag stays as it was set.
    for (const Control* c = this; c; c = c->m_parent) {
        if (!c->m_enabled)
            return false;
    }
    return true;
}

bool Control::isVisibleInTree() const {
    const Control* c = this;
    for (; c; c = c->m_parent) {
        if (!c->showsInParent())
            return false;
        // Stops on the topmost control instead of running to null, because the test after the loop
        // needs it.
        if (!c->m_parent)
            break;
    }
    // The topmost control must be a form that is showing.
    return dynamic_cast<const Form*>(c) != nullptr;
}

void Control::setAlign(Align align) {
    if (align == m_align)
        return;
    m_align = align;
    notifyChanged(ControlChange::Geometry);
}

void Control::setBounds(const Rect& bounds) {
    if (bounds == m_bounds)
        return;
    m_bounds = bounds;
    notifyChanged(ControlChange::Geometry);
}

void Control::setColor(Color color) {
    if (color == m_color)
        return;
    m_color = color;
    notifyChanged(ControlChange::Appearance);
}

void Control::setFontColor(Color color) {
    if (color == m_fontColor)
        return;
    m_fontColor = color;
    notifyChanged(ControlChange::Appearance);
}

void Control::setFontBold(bool bold) {
    if (bold == m_fontBold)
        return;
    m_fontBold = bold;
    notifyChanged(ControlChange::Appearance);
}

void Control::setTabStop(bool tabStop) {
    if (tabStop == m_tabStop)
        return;
    m_tabStop = tabStop;
    notifyChanged(ControlChange::TabOrder);
}

int Control::tabOrder() const {
    if (!m_parent)
        return -1;
    const auto& list = m_parent->m_tabList;
    auto it = std::find(list.begin(), list.end(), this);
    // The order is the position in the parent's tab list, counted from 0, so it has no gaps.
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Control::setTabOrder(int order) {
    if (!m_parent)
        return;
    auto& list = m_parent->m_tabList;
    // Taken out first, so the position counts among the other siblings. With A, B, C, moving A to
    // 1 leaves B, C and gives B, A, C; an order of 9 is clamped to 2 and puts A last.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    order = std::clamp(order, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + order, this);
    // Siblings are told as well, because one move can shift their positions.
    for (Control* sibling : list)
        sibling->notifyChanged(ControlChange::TabOrder);
}

bool Control::focused() const {
    Form* f = form();
    return f && f != this && f->activeControl() == this;
}

void Control::setFocus() {
    Form* f = form();
    // Raises rather than ignoring the request, so callers unsure of the control's state should ask
    // canFocus() first. A form cannot take the focus as a control of itself.
    if (!f || f == this || !canFocus())
        throw std::runtime_error("Não é possível mover o foco para um controle desabilitado ou invisível.");
    f->moveFocus(this);
}

void Control::click() {
    if (onClick)
        onClick(*this);
}

void Control::doEnter() {
    if (onEnter)
        onEnter(*this);
}

void Control::doExit() {
    if (onExit)
        onExit(*this);
}

// By default a control does nothing with keys. The key is passed by reference, so an override can
// change it for the caller.
void Control::keyDown(int&, ShiftState) {}

void Control::keyPress(char32_t&) {}

void Control::runChange() {
    if (onChange)
        onChange(*this);
}

} // namespace pqv::ui
