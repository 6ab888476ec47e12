#pragma once

#include "toolkit/ui/ControlChange.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

class QKeyEvent;
class QMouseEvent;

namespace pqv::ui {
class Control;
class UserInput;
} // namespace pqv::ui

namespace pqv::skin {

class FormView;

// The Qt widget of one model control, kept in step with it. A view copies the control's state into its
// widget whenever the control tells of a change, and turns the user's input on the widget into
// UserInput calls; it decides nothing itself.
//
// The base class keeps what every control has: caption, hint (tool tip), enabled, visible, colours, bold
// font and geometry. A container places its children's widgets in childArea(), at their bounds or by
// their Align.
class ControlView {
public:
    ControlView(FormView& form, ui::Control& control);
    virtual ~ControlView();
    ControlView(const ControlView&) = delete;
    ControlView& operator=(const ControlView&) = delete;

    ui::Control& control() const { return m_control; }
    FormView& formView() const { return m_form; }
    // False once the control is going away or the form's window stopped following the model: from then
    // on the view reads nothing of the control, whatever Qt still asks of its widget.
    bool attached() const { return m_attached; }
    QWidget* widget() const { return m_widget; }

    // Where the widgets of child controls go, and the part of it that aligned children share.
    virtual QWidget* childArea() const { return m_widget; }
    virtual QRect alignArea() const;
    // Puts a child's widget into this view (a page control stacks its pages instead).
    virtual void adoptChild(ControlView& child);
    // Whether the child's widget is where adoptChild put it.
    virtual bool holdsChild(const ControlView& child) const;
    // Places the children's widgets by their align and bounds.
    virtual void arrangeChildren();
    // The widget that takes the Qt focus while the control has the model's focus.
    virtual QWidget* focusWidget() const { return m_widget; }

    // Views of other controls were added to the form (a label finds its focus control's widget).
    virtual void viewsAdded() {}

    // Copies one kind of change, or everything, from the model into the widget.
    void update(ui::ControlChange change);
    void updateAll();

    // The user pressed a mouse button on `receiver`, the widget or one inside it. Returns true when the
    // press is used up (Qt does nothing more with it). By default a control that takes the focus gets
    // it through the model, and the press goes on only when the model gave it.
    virtual bool mousePressed(QWidget* receiver, QMouseEvent& event);
    // A key pressed while the control has the focus, before it goes to the model: true when the view
    // used it for its own drawing (opening a drop-down list). By default every key goes to the model.
    virtual bool keyPressed(QKeyEvent&) { return false; }

protected:
    // False once the widget went with its parent's (the form's window was deleted first).
    bool widgetAlive() const { return !m_widgetGuard.isNull(); }
    // Sets the widget (the constructor of each view does, once).
    void setWidget(QWidget* widget);
    ui::UserInput& input() const;
    // The model's focus, moved here by the user: true when the control has it afterwards.
    bool takeFocus();
    // Runs fn while the view writes into its widget, so that the widget's own signals are ignored.
    bool syncing() const { return m_syncing > 0; }
    class SyncScope {
    public:
        explicit SyncScope(ControlView& view)
            : m_view(view) {
            ++m_view.m_syncing;
        }
        ~SyncScope() { --m_view.m_syncing; }
        SyncScope(const SyncScope&) = delete;
        SyncScope& operator=(const SyncScope&) = delete;

    private:
        ControlView& m_view;
    };

    virtual void syncCaption() {}
    virtual void syncEnabled();
    virtual void syncVisible();
    virtual void syncAppearance();
    virtual void syncText() {}
    virtual void syncChecked() {}
    virtual void syncOptions() {}
    virtual void syncItems() {}
    virtual void syncRows() {}
    virtual void syncCurrent() {}
    virtual void syncActivePage() {}
    virtual void syncWindow() {}
    // Bounds or align changed: by default the parent places the widget again.
    virtual void syncGeometry();
    // The geometry the widget gets for its model bounds (a label grows to show its caption).
    virtual QRect geometryFor(const QRect& bounds) const { return bounds; }
    // The view stops following its control: what Qt may still ask later (a table's cells, a delegate's
    // painting) must no longer reach the control.
    virtual void released() {}

private:
    friend class FormView;
    // Stops listening to the control (it is going away, or the view is no longer wanted).
    void detach();

    FormView& m_form;
    ui::Control& m_control;
    QWidget* m_widget = nullptr;
    QPointer<QWidget> m_widgetGuard; // the widget may go with its parent's when the form goes
    int m_changedId = 0;
    int m_destroyingId = 0;
    long m_serial = 0; // order of creation: a parent's view is older than its children's
    bool m_attached = true;
    int m_syncing = 0;
};

} // namespace pqv::skin
