#pragma once

#include "skin/qt/ControlView.h"

class QPlainTextEdit;

namespace pqv::ui {
class Memo;
}

namespace pqv::skin {

// A memo (plain or bound to a field): the model's lines, caret and selection, as an edit shows them.
class MemoView : public ControlView {
public:
    MemoView(FormView& form, ui::Memo& memo);

    // Positions in the model's text (lines end in "\r\n") and in Qt's (lines end in "\n").
    static int toQtPosition(const QString& modelText, int position);
    static int toModelPosition(const QString& modelText, int position);

protected:
    void syncText() override;
    void syncOptions() override;
    void syncAppearance() override;

private:
    void copySelectionToModel();

    ui::Memo& m_memo;
    QPlainTextEdit* m_text;
    bool m_mouseDown = false;
};

} // namespace pqv::skin
