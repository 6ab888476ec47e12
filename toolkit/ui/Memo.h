#pragma once

#include "toolkit/ui/BorderStyle.h"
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
    BorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(BorderStyle style) {
        m_borderStyle = style;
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
    BorderStyle m_borderStyle = BorderStyle::Single;
};

} // namespace pqv::ui
