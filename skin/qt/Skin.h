#pragma once

#include "skin/qt/FormWindows.h"

#include "toolkit/ui/UserInput.h"

#include <QObject>

#include <memory>
#include <unordered_map>

class QKeyEvent;
class QWidget;

namespace pqv::ui {
class Application;
class Control;
class Form;
} // namespace pqv::ui

namespace pqv::skin {

class ControlView;
class FocusMark;
class FormView;
class MdiHost;
class QtBackend;

// Draws every form of the application with Qt widgets and keeps them in step with the model, and feeds
// the user's input back into the model through UserInput, the only way in. A form gets its window when
// it is added to the application; a multiple-document child goes into the MDI host's area.
//
// The skin watches every Qt event of its forms' windows (an event filter on the application): keys go to
// the model's key handling (menu shortcuts first, then the focused control), mouse presses move the
// model's focus first and go on to Qt only when the model took it, and Qt's own focus moves are put back
// to the model's focus.
class Skin : public QObject, public FormWindows {
public:
    Skin(ui::Application& application, QtBackend& backend);
    ~Skin() override;

    ui::Application& application() const { return m_application; }
    ui::UserInput& input() { return m_input; }
    QtBackend& backend() const { return m_backend; }

    void setMdiHost(MdiHost* host) { m_mdiHost = host; }
    MdiHost* mdiHost() const { return m_mdiHost; }
    void setMainWindow(QWidget* window) { m_mainWindow = window; }

    // Gives a window to every form the application has now (later forms get theirs when added).
    void showForms();

    FormView* viewOf(const ui::Form& form) const;
    ControlView* viewOf(const ui::Control& control) const;
    // The widget that shows the control (null when its form has no window).
    QWidget* widgetOf(const ui::Control& control) const;

    QWidget* windowOf(const ui::Form& form) const override;
    // The mark drawn over the control that has the keyboard focus.
    FocusMark& focusMark() const { return *m_focusMark; }
    QWidget* mainWindow() const override { return m_mainWindow; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addForm(ui::Form& form);
    void removeForm(ui::Form& form);
    void activeFormChanged(ui::Form* form);
    // The form view whose window holds the widget (stopping at other top-level windows).
    FormView* formViewAt(QWidget* widget) const;
    bool keyPressed(QKeyEvent& event);

    struct Entry {
        FormView* view = nullptr;
        int destroyingId = 0;
    };

    ui::Application& m_application;
    QtBackend& m_backend;
    ui::UserInput m_input;
    MdiHost* m_mdiHost = nullptr;
    QWidget* m_mainWindow = nullptr;
    std::unordered_map<ui::Form*, Entry> m_forms;
    std::unique_ptr<FocusMark> m_focusMark;
    int m_formAddedId = 0;
    int m_activeFormId = 0;
};

} // namespace pqv::skin
