#pragma once

#include "skin/qt/ControlView.h"

class QLabel;

namespace pqv::ui {
class Label;
}

namespace pqv::skin {

// A label: its caption ("&" underlines the accelerator letter when the label has a focus control), as
// wide as its caption needs.
class LabelView : public ControlView {
public:
    LabelView(FormView& form, ui::Label& label);

    void viewsAdded() override { syncCaption(); }

protected:
    void syncCaption() override;
    QRect geometryFor(const QRect& bounds) const override;

private:
    ui::Label& m_label;
    QLabel* m_text;
};

} // namespace pqv::skin
