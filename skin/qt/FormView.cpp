/*
 * Builds the Qt window of one model form and owns the views of its controls, keyed by control.
 * reconcile() walks the model's tree, creates or moves views to match it, and dooms those no
 * longer reached; they are deleted later from the event loop. Model changes reach the window
 * through methods such as geometryChanged() and windowChanged(), while Qt's close, state and
 * activation events go back as requests to the model. detach() ends both directions, after which
 * the window is hidden and the form is no longer followed.
 */
#include "skin/qt/FormView.h"

#include "skin/qt/ControlView.h"
#include "skin/qt/FormClientView.h"
#include "skin/qt/MdiHost.h"
#include "skin/qt/MenuView.h"
#include "skin/qt/Skin.h"
#include "skin/qt/Texts.h"
#include "skin/qt/Views.h"

#include "toolkit/ui/Application.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/Label.h"
#include "toolkit/ui/MainMenu.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace pqv::skin {

namespace {

// A top-level window of the original platform counts its frame in its size: the client area is this much
// smaller than the form's bounds.
constexpr int frameWidth = 16;
// A form of 416 by 339 gets a client area of 400 by 300.
constexpr int frameHeight = 39;

Qt::WindowStates qtState(ui::WindowState state) {
    switch (state) {
    case ui::WindowState::Minimized:
        return Qt::WindowMinimized;
    case ui::WindowState::Maximized:
        return Qt::WindowMaximized;
    case ui::WindowState::Normal:
        break;
    }
    return Qt::WindowNoState;
}

ui::WindowState modelState(Qt::WindowStates state) {
    // Minimized is tested first, since Qt can report a window as minimized and maximized at once.
    if (state & Qt::WindowMinimized)
        return ui::WindowState::Minimized;
    if (state & Qt::WindowMaximized)
        return ui::WindowState::Maximized;
    return ui::WindowState::Normal;
}

// How wide a bar along the top or bottom must be to show its controls whole: the placed ones up to their
// right edge, plus those aligned to its sides. A placed label (a status text at the right of a panel)
// may be cut short in a narrow window.
int barWidth(const ui::Control& bar) {
    int placed = 0;
    int aligned = 0;
    for (const ui::Control* child : bar.children()) {
        if (!child->visible() || (child->align() == ui::Align::None && dynamic_cast<const ui::Label*>(child)))
            continue;
        const ui::Rect& b = child->bounds();
        if (child->align() == ui::Align::None)
            placed = std::max(placed, b.left + b.width);
        else if (child->align() == ui::Align::Left || child->align() == ui::Align::Right)
            aligned += b.width;
    }
    // A button placed at 200 with a width of 80, beside a right-aligned one of 50, needs 280 + 50
    // + 4 = 334. Children aligned to the top, bottom or client area add nothing.
    return placed + aligned + 4;
}

// The smallest client area of a child window: its bars shown whole, and room for a few rows of what
// fills the rest (a page control with its grid).
QSize minimumClientSize(const ui::Form& form) {
    constexpr int fewRows = 120;
    int width = 0;
    int height = 0;
    int sides = 0;
    bool filled = false;
    for (const ui::Control* child : form.children()) {
        if (!child->visible())
            continue;
        const ui::Rect& b = child->bounds();
        switch (child->align()) {
        case ui::Align::Top:
        case ui::Align::Bottom:
            height += b.height;
            width = std::max(width, barWidth(*child));
            break;
        case ui::Align::Left:
        case ui::Align::Right:
            sides += b.width;
            break;
        case ui::Align::Client:
            filled = true;
            break;
        case ui::Align::None:
            break;
        }
    }
    // With a top bar 40 high that needs 334, a left panel of 150 and a client page, the result is
    // max(334, 250) by 40 + 120, or 334 by 160.
    return { std::max(width, sides + 100), height + (filled ? fewRows : 0) };
}

} // namespace

FormView::FormView(Skin& skin, ui::Form& form)
    : m_skin(skin)
    , m_form(form) {
    // The later steps use the frame and client view made here. visibleChanged() comes last, so
    // that it shows a window whose controls, menu, title and size are in place.
    buildWindow();
    reconcile();
    menuChanged();
    captionChanged();
    geometryChanged();
    visibleChanged();
}

FormView::~FormView() {
    detach();
    purgeDoomed();
    // Deleting a container's widget takes its children's widgets along; the guard in each view
    // keeps it from deleting its own a second time.
    m_views.clear();
    m_menuView.reset();
    if (QWidget* sub = m_subWindowGuard.data())
        delete sub;
    else if (QWidget* frame = m_frameGuard.data())
        delete frame;
}

void FormView::buildWindow() {
    m_frame = new QWidget;
    m_frameGuard = m_frame;
    m_frame->setObjectName(toQString(m_form.name()));
    // The main window may go first (with the MDI area or as the parent of a dialog): the form is drawn
    // no more.
    connect(m_frame, &QObject::destroyed, this, [this] {
        // The pointers are cleared before detach(), which would otherwise try to hide a widget
        // that is being destroyed.
        m_subWindow = nullptr;
        m_subWindowGuard = nullptr;
        m_frameGuard = nullptr;
        m_frame = nullptr;
        m_clientView = nullptr;
        detach();
    });
    m_frameLayout = new QVBoxLayout(m_frame);
    m_frameLayout->setContentsMargins(0, 0, 0, 0);
    m_frameLayout->setSpacing(0);

    auto client = std::make_unique<FormClientView>(*this, m_form);
    m_clientView = client.get();
    m_frameLayout->addWidget(client->widget(), 1);
    client->widget()->installEventFilter(this);
    FormClientView* clientView = client.get();
    // The form is stored as a control of its own, so top-level controls find their parent's view
    // through viewOf() like any others.
    m_views.emplace(&m_form, std::move(client));

    MdiHost* host = m_skin.mdiHost();
    // A child form without an MDI host falls through to a window of its own.
    if (m_form.formStyle() == ui::FormStyle::MdiChild && host) {
        m_subWindow = host->addMdiChild(*this, m_frame);
        m_subWindowGuard = m_subWindow;
        m_mdiChild = true;
        // The form view deletes the sub-window itself, in its destructor, so Qt must not do so on
        // close.
        m_subWindow->setAttribute(Qt::WA_DeleteOnClose, false);
        m_subWindow->installEventFilter(this);
        connect(m_subWindow, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates, Qt::WindowStates state) { subWindowStateChanged(state); });
    } else {
        // A dialog has a close box only: without CustomizeWindowHint the window manager adds its own
        // minimize and maximize buttons, and a minimized modal dialog takes the application with it.
        Qt::WindowFlags flags = m_form.formStyle() == ui::FormStyle::Dialog
                                    ? Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                          Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint
                                    : Qt::Window;
        QWidget* parent = m_skin.mainWindow();
        m_frame->setParent(parent, flags);
        m_frame->installEventFilter(this);
    }
    clientView->updateAll();
}

QWidget* FormView::window() const {
    if (m_subWindow)
        return m_subWindow;
    return m_frame;
}

QWidget* FormView::client() const {
    return m_clientView ? m_clientView->widget() : nullptr;
}

ControlView* FormView::viewOf(const ui::Control* control) const {
    if (!control)
        return nullptr;
    auto it = m_views.find(control);
    return it == m_views.end() ? nullptr : it->second.get();
}

// Walks up from the innermost widget, so the nearest control wins: a line edit inside a combo box
// leads to the combo box's view. The client widget is still compared before the walk stops, so
// empty form space gives the form's own view.
ControlView* FormView::viewAt(QWidget* widget) const {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        for (const auto& [control, view] : m_views) {
            if (view->widget() == w)
                return view.get();
        }
        if (w == client() || w->isWindow())
            break;
    }
    return nullptr;
}

std::vector<QAction*> FormView::menuActions() const {
    return m_menuView ? m_menuView->barActions() : std::vector<QAction*> {};
}

void FormView::detach() {
    if (!m_attached)
        return;
    // Cleared first, so whatever the steps below set off finds the form detached, and a second
    // call returns at once.
    m_attached = false;
    for (auto& [control, view] : m_views)
        view->detach();
    if (m_menuView)
        m_menuView->detach();
    // The flag is tested rather than m_subWindow, which is already null when the frame's
    // destruction led here; the host must still forget the child.
    if (m_mdiChild) {
        if (MdiHost* host = m_skin.mdiHost())
            host->removeMdiChild(*this);
    }
    m_closingFromModel = true;
    if (QWidget* sub = m_subWindowGuard.data())
        sub->hide();
    else if (QWidget* frame = m_frameGuard.data())
        frame->hide();
}

void FormView::parentChanged(ui::Control&) {
    if (m_attached)
        reconcile();
}

// Goes down the tree parent first, so a parent's view exists by the time createView() looks for it
// to adopt the child. Each control met is noted in seen, from which reconcile() tells which views
// are left over.
void FormView::reconcileChildren(ui::Control& parent, std::vector<const ui::Control*>& seen) {
    ControlView* parentView = viewOf(&parent);
    bool arrange = false;
    for (ui::Control* child : parent.children()) {
        seen.push_back(child);
        ControlView* view = viewOf(child);
        if (!view) {
            view = &createView(*child);
            arrange = true;
        } else if (parentView && !parentView->holdsChild(*view)) {
            parentView->adoptChild(*view);
            arrange = true;
        }
        reconcileChildren(*child, seen);
    }
    // One layout after the loop serves all the new and moved children of this parent.
    if (arrange && parentView)
        parentView->arrangeChildren();
}

void FormView::reconcile() {
    std::vector<const ui::Control*> seen;
    seen.push_back(&m_form);
    reconcileChildren(m_form, seen);
    std::sort(seen.begin(), seen.end());
    // Collected before anything is removed, because doom() erases from m_views and would upset
    // this loop.
    std::vector<const ui::Control*> gone;
    for (const auto& [control, view] : m_views) {
        if (!std::binary_search(seen.begin(), seen.end(), control))
            gone.push_back(control);
    }
    for (const ui::Control* control : gone)
        doom(*control);
    // Told only now, when the whole tree has its views, so a view can look up another control's
    // view whatever order they were created in.
    if (m_viewsAdded) {
        m_viewsAdded = false;
        for (const auto& [control, view] : m_views)
            view->viewsAdded();
    }
    // A removed control's former parent is not looked up here, so every remaining view arranges
    // its children again to close the gaps.
    if (!gone.empty()) {
        for (const auto& [control, view] : m_views)
            view->arrangeChildren();
    }
}

ControlView& FormView::createView(ui::Control& control) {
    std::unique_ptr<ControlView> view = makeView(*this, control);
    view->m_serial = ++m_serials;
    m_viewsAdded = true;
    ControlView& result = *view;
    // Stored before the parent adopts it, so lookups made during the adoption already find the new
    // view.
    m_views.emplace(&control, std::move(view));
    // A resize of this area then reaches eventFilter(), which places the children in it again.
    if (QWidget* area = result.childArea())
        area->installEventFilter(this);
    if (ControlView* parent = viewOf(control.parent()))
        parent->adoptChild(result);
    return result;
}

// Takes a view out of use without deleting it yet. The model may remove a control in answer to an
// event its widget is still delivering, and deleting the widget at that point would pull it from
// under Qt's running code.
void FormView::doom(const ui::Control& control) {
    auto it = m_views.find(&control);
    if (it == m_views.end())
        return;
    std::unique_ptr<ControlView> view = std::move(it->second);
    m_views.erase(it);
    view->detach();
    if (QWidget* w = view->widget()) {
        w->hide();
        // Without a parent the widget no longer goes with its container, and stays until
        // purgeDoomed() deletes its view.
        w->setParent(nullptr);
    }
    m_doomed.push_back(std::move(view));
    schedulePurge();
}

void FormView::controlDestroying(ui::Control& control) {
    // When the form itself goes, the whole window stops following it; the views stay in the map,
    // detached, until the destructor.
    if (&control == &m_form) {
        detach();
        return;
    }
    // The keys are gathered first, as doom() changes the map being walked.
    std::vector<const ui::Control*> subtree;
    for (const auto& [c, view] : m_views) {
        if (control.contains(*c))
            subtree.push_back(c);
    }
    for (const ui::Control* c : subtree)
        doom(*c);
    // The control has no view now, so arrangeChildren() passes over it even if the model still
    // lists it, and aligned siblings take up its room.
    if (ControlView* parent = viewOf(control.parent()))
        parent->arrangeChildren();
}

void FormView::schedulePurge() {
    if (m_purgeScheduled)
        return;
    m_purgeScheduled = true;
    // A zero timer fires once control is back in the event loop, and one firing serves every view
    // doomed until then. With this as its context, it is dropped if the form view goes first.
    QTimer::singleShot(0, this, [this] { purgeDoomed(); });
}

void FormView::purgeDoomed() {
    m_purgeScheduled = false;
    m_doomed.clear();
}

void FormView::focusChanged() {
    if (m_attached)
        syncFocus();
}

void FormView::syncFocus() {
    if (!m_attached)
        return;
    ui::Control* control = m_form.activeControl();
    ControlView* view = viewOf(control);
    if (!view)
        return;
    QWidget* target = view->focusWidget();
    // Leaving a widget that already has the focus alone avoids further focus events and scrolling.
    if (!target || target->hasFocus())
        return;
    target->setFocus(Qt::OtherFocusReason);
    // A control scrolled out of sight comes into view with the focus, as an entry of a list does.
    for (QWidget* outer = target->parentWidget(); outer; outer = outer->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(outer))
            area->ensureWidgetVisible(target);
    }
}

void FormView::menuChanged() {
    if (!m_attached)
        return;
    ui::MainMenu* menu = m_form.menu();
    if (!menu) {
        m_menuView.reset();
    } else if (!m_menuView || &m_menuView->menu() != menu) {
        // The menu view is replaced only for a different menu object. A rebuild of the same menu
        // calls menuChanged() again, which keeps the view and just passes on or refills the
        // actions.
        m_menuView = std::make_unique<MenuView>(m_skin, *menu);
        m_menuView->onRebuilt = [this] {
            menuChanged();
        };
    }
    // A child window has no menu bar of its own; the host is told and can fetch the actions
    // through menuActions().
    if (m_subWindow) {
        if (MdiHost* host = m_skin.mdiHost())
            host->mdiChildMenusChanged(*this);
        return;
    }
    const std::vector<QAction*> actions = menuActions();
    if (actions.empty()) {
        // An empty menu takes its bar away, so no blank strip is left above the client area.
        // Deleting null is fine when there was no bar.
        delete m_menuBar;
        m_menuBar = nullptr;
        return;
    }
    if (!m_menuBar) {
        m_menuBar = new QMenuBar(m_frame);
        m_menuBar->setObjectName(QStringLiteral("menuBar"));
        m_frameLayout->setMenuBar(m_menuBar);
    }
    m_menuBar->clear();
    for (QAction* action : actions)
        m_menuBar->addAction(action);
}

void FormView::captionChanged() {
    if (!m_attached)
        return;
    const QString title = toQString(m_form.caption());
    m_frame->setWindowTitle(title);
    if (m_subWindow)
        m_subWindow->setWindowTitle(title);
}

void FormView::geometryChanged() {
    if (!m_attached)
        return;
    const ui::Rect& b = m_form.bounds();
    // A form without a size leaves the window as it is.
    if (b.width <= 0 || b.height <= 0)
        return;
    if (m_subWindow) {
        // A child window keeps its bars whole and a few rows of its grid, whatever size it is given.
        const QSize client = minimumClientSize(m_form);
        const QMargins frame = m_subWindow->contentsMargins();
        m_frame->setMinimumSize(client);
        // The sub-window's minimum adds its frame margins: a client of 334 by 160 with margins of
        // 4 at the sides and bottom and 30 on top gives 342 by 194.
        m_subWindow->setMinimumSize(client.grownBy(frame));
        // The model's bounds are those of the normal state, so they are not forced on a minimized
        // or maximized window; windowChanged() calls back here after it restores one.
        if (m_subWindow->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
            return;
        m_subWindow->setGeometry(insideWorkArea(QRect(b.left, b.top, b.width, b.height)));
        return;
    }
    // Kept at 1 or more: a form 10 wide would otherwise ask for a width of -6.
    m_frame->resize(std::max(1, b.width - frameWidth), std::max(1, b.height - frameHeight));
    if (m_form.formStyle() == ui::FormStyle::Dialog)
        centreDialog();
    else
        m_frame->move(b.left, b.top);
}

// A dialog's own left and top are not used: it is centred over the main window, or on the primary
// screen when there is none. One 400 wide over a centre at x = 1000 starts at 800.
void FormView::centreDialog() {
    QWidget* over = m_skin.mainWindow();
    const QRect area = over ? over->frameGeometry() : QApplication::primaryScreen()->availableGeometry();
    m_frame->move(area.center() - QPoint(m_frame->width() / 2, m_frame->height() / 2));
}

QRect FormView::insideWorkArea(const QRect& wanted) const {
    QMdiArea* area = m_subWindow ? m_subWindow->mdiArea() : nullptr;
    if (!area)
        return wanted;
    // The window at its size, never above the work area nor below its own minimum, moved back inside.
    const QSize room = area->viewport()->size();
    // A work area without a size yet gives no limits to fit the window into.
    if (room.isEmpty())
        return wanted;
    // The minimum is applied last and so wins over the room. In a room 800 wide, a window 300 wide
    // wanted at 700 moves to 500; one whose minimum is 900 starts at 0, which keeps its left edge
    // in sight.
    const QSize size = wanted.size().boundedTo(room).expandedTo(m_subWindow->minimumSize());
    const int left = std::max(0, std::min(wanted.left(), room.width() - size.width()));
    const int top = std::max(0, std::min(wanted.top(), room.height() - size.height()));
    return { QPoint(left, top), size };
}

void FormView::visibleChanged() {
    if (!m_attached)
        return;
    QWidget* w = window();
    if (m_form.visible()) {
        if (m_subWindow)
            m_frame->show();
        // While the counter is raised, subWindowStateChanged() ignores the state changes made
        // here, which would otherwise go back to the model as the user's.
        ++m_syncingWindow;
        // The state is set before the window is shown, so it need not appear at normal size first.
        w->setWindowState(qtState(m_form.windowState()));
        w->show();
        --m_syncingWindow;
        windowChanged();
        syncFocus();
    } else {
        w->hide();
    }
}

void FormView::windowChanged() {
    if (!m_attached || !m_form.visible())
        return;
    QWidget* w = window();
    const Qt::WindowStates wanted = qtState(m_form.windowState());
    // The mask drops other bits, such as the one for an active window, which would make equal
    // states look different.
    if ((w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) != wanted) {
        ++m_syncingWindow;
        switch (m_form.windowState()) {
        case ui::WindowState::Minimized:
            w->showMinimized();
            break;
        case ui::WindowState::Maximized:
            w->showMaximized();
            break;
        case ui::WindowState::Normal:
            w->showNormal();
            break;
        }
        --m_syncingWindow;
        // Back at normal size, the window takes the model's bounds again, which geometryChanged()
        // skips for a minimized or maximized child.
        if (m_form.windowState() == ui::WindowState::Normal)
            geometryChanged();
    }
    ui::Application& app = m_skin.application();
    if (m_subWindow) {
        // The window comes to the front only when the model already counts this form as active;
        // the view does not choose it.
        if (app.activeMdiChild() == &m_form) {
            if (MdiHost* host = m_skin.mdiHost())
                host->activateMdiChild(*this);
        }
    } else if (app.activeForm() == &m_form) {
        w->raise();
        w->activateWindow();
    }
}

void FormView::subWindowStateChanged(Qt::WindowStates state) {
    if (!m_attached || m_syncingWindow)
        return;
    const ui::WindowState wanted = modelState(state);
    // A state the model already has needs no request, which also ends the round trip after the
    // model's own change.
    if (wanted == m_form.windowState())
        return;
    // The function captures the form and not this, so it does not depend on the view while it
    // runs.
    ui::Form* form = &m_form;
    m_skin.application().dispatch([form, wanted] { form->setWindowState(wanted); });
}

// Serves the child areas, whose resizes lay out their children, and the window itself, whose
// close, state and activation events are turned into requests to the model. Apart from a close
// handed to the model, events go on to Qt.
bool FormView::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Resize:
        if (m_attached) {
            for (const auto& [control, view] : m_views) {
                if (view->childArea() == watched) {
                    view->arrangeChildren();
                    break;
                }
            }
        }
        break;
    case QEvent::Close:
        if (watched == window() && m_attached && !m_closingFromModel) {
            // Refused before the model is asked, because neither the event nor a member is touched
            // after that call.
            event->ignore();
            // The model decides whether the form closes; the view may be gone when this returns.
            m_skin.input().closeForm(m_form);
            return true;
        }
        break;
    case QEvent::WindowStateChange:
        // This is for a window of its own; a sub-window reports its state through the signal
        // connected in buildWindow().
        if (watched == m_frame && !m_subWindow)
            subWindowStateChanged(m_frame->windowState());
        break;
    case QEvent::WindowActivate:
        if (watched == m_frame && !m_subWindow && m_attached) {
            ui::Application& app = m_skin.application();
            // Nothing is asked while a modal form is open. The test against the active form also
            // stops a loop, since windowChanged() activates the window of the form that is already
            // active.
            if (!app.modalForm() && app.activeForm() != &m_form && m_form.visible()) {
                ui::Form* form = &m_form;
                app.dispatch([form] { form->show(); });
            }
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pqv::skin
