#pragma once

#include "skin/qt/ControlView.h"

class QLineEdit;

namespace pqv::ui {
class CustomEdit;
}

namespace pqv::skin {

// A one-line edit (plain or masked): shows the model's text, caret and selection. Typing never changes
// the Qt widget directly: keys go to the model, and the widget shows what the model made of them. A
// caret put or a selection made with the mouse is given to the model when the button is released.
class EditView : public ControlView {
public:
    EditView(FormView& form, ui::CustomEdit& edit);

protected:
    void syncText() override;
    void syncOptions() override;

private:
    QString shownText() const;
    void copySelectionToModel();

    ui::CustomEdit& m_edit;
    QLineEdit* m_line;
    bool m_mouseDown = false;
};

} // namespace pqv::skin
