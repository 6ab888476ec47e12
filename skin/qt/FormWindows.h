#pragma once

class QWidget;

namespace pqv::ui {
class Form;
}

namespace pqv::skin {

// Where the Qt window of a model form is found (the skin keeps them).
class FormWindows {
public:
    virtual ~FormWindows() = default;
    // The top-level or sub-window that shows the form, or null when the form has none.
    virtual QWidget* windowOf(const ui::Form& form) const = 0;
    // The window message boxes and the busy animation stand over when no form is active.
    virtual QWidget* mainWindow() const = 0;
};

} // namespace pqv::skin
