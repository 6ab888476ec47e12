#pragma once

#include "skin/qt/ControlView.h"

class QLabel;

namespace pqv::ui {
class DBText;
}

namespace pqv::skin {

// A data text: the display text of its field in the current row.
class DataTextView : public ControlView {
public:
    DataTextView(FormView& form, ui::DBText& text);

protected:
    void syncText() override;

private:
    ui::DBText& m_model;
    QLabel* m_text;
};

} // namespace pqv::skin
