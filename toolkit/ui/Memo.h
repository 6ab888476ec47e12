#pragma once

#include "toolkit/ui/CustomEdit.h"

#include <string>
#include <vector>

namespace pqv::ui {

// A multi-line text box: Enter starts a new line (lines are separated by "\r\n"); pasted text keeps its
// lines.
class Memo : public CustomEdit {
public:
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wrap) {
        m_wordWrap = wrap;
        notifyChanged(ControlChange::Appearance);
    }
    std::vector<std::string> lines() const;
    // Enter starts a new line and Escape stays here, whatever buttons the form has.
    bool wantsDialogKey(int) const override { return true; }

protected:
    void keyPress(char32_t& ch) override;
    void pasteText(std::u32string text) override;

private:
    bool m_wordWrap = true;
};

} // namespace pqv::ui
