#pragma once

#include <QMdiSubWindow>
#include <QMenuBar>
#include <QObject>
#include <QPointer>

#include <memory>
#include <unordered_map>
#include <vector>

class QAction;
class QVBoxLayout;
class QWidget;

namespace pqv::ui {
class Control;
class Form;
} // namespace pqv::ui

namespace pqv::skin {

class ControlView;
class FormClientView;
class MenuView;
class Skin;

// The window of one model form: a frame with the form's client area (and, for a top-level form, its
// menu bar), either a top-level window or, for a multiple-document child, inside a sub-window of the MDI
// host. It holds a view for every control on the form and keeps the set of views in step with the
// controls as they are added, moved and destroyed.
class FormView : public QObject {
public:
    FormView(Skin& skin, ui::Form& form);
    ~FormView() override;

    Skin& skin() const { return m_skin; }
    ui::Form& form() const { return m_form; }

    // The window that shows the form: the top-level frame or the MDI sub-window.
    QWidget* window() const;
    QWidget* frame() const { return m_frame; }
    QWidget* client() const;
    QMdiSubWindow* subWindow() const { return m_subWindow; }
    bool isMdiChild() const { return m_subWindow != nullptr; }

    ControlView* viewOf(const ui::Control* control) const;
    // The view whose widget is `widget` or holds it (stopping at the form's client area).
    ControlView* viewAt(QWidget* widget) const;
    // The actions of the form's main menu for a menu bar, one per top-level item.
    std::vector<QAction*> menuActions() const;

    // Stops following the model: the form is going away. The window is hidden now and deleted later.
    void detach();
    bool attached() const { return m_attached; }

    // Called by the views.
    void parentChanged(ui::Control& control);
    void focusChanged();
    void menuChanged();
    void windowChanged();
    void captionChanged();
    void visibleChanged();
    void geometryChanged();
    // A child window's geometry brought inside the main window's work area (the rest as it is).
    QRect insideWorkArea(const QRect& wanted) const;
    // A dialog over the middle of the main window (of the screen without one).
    void centreDialog();
    // Puts the Qt focus where the model's focus is.
    void syncFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void reconcile();
    void reconcileChildren(ui::Control& parent, std::vector<const ui::Control*>& seen);
    ControlView& createView(ui::Control& control);
    void doom(const ui::Control& control);
    friend class ControlView;
    void controlDestroying(ui::Control& control);
    void purgeDoomed();
    void schedulePurge();
    void subWindowStateChanged(Qt::WindowStates state);

    Skin& m_skin;
    ui::Form& m_form;
    bool m_attached = true;
    QWidget* m_frame = nullptr;
    QPointer<QWidget> m_frameGuard;
    QVBoxLayout* m_frameLayout = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QMdiSubWindow* m_subWindow = nullptr;
    QPointer<QWidget> m_subWindowGuard; // the MDI area may delete it first
    bool m_mdiChild = false;
    FormClientView* m_clientView = nullptr;
    std::unique_ptr<MenuView> m_menuView;
    std::unordered_map<const ui::Control*, std::unique_ptr<ControlView>> m_views;
    std::vector<std::unique_ptr<ControlView>> m_doomed;
    int m_formDestroyingId = 0;
    bool m_purgeScheduled = false;
    long m_serials = 0;
    bool m_viewsAdded = false;
    int m_syncingWindow = 0;
    bool m_closingFromModel = false;
};

} // namespace pqv::skin
