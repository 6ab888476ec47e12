#pragma once

#include "skin/qt/ControlView.h"

class QScrollArea;

namespace pqv::ui {
class ScrollBox;
}

namespace pqv::skin {

// A scroll box: its children in an area that scrolls when they do not fit.
class ScrollBoxView : public ControlView {
public:
    ScrollBoxView(FormView& form, ui::ScrollBox& box);

    QWidget* childArea() const override { return m_contents; }
    QRect alignArea() const override;
    void arrangeChildren() override;

protected:
    void syncAppearance() override;

private:
    ui::ScrollBox& m_model;
    QScrollArea* m_area;
    QWidget* m_contents;
};

} // namespace pqv::skin
