#pragma once

#include "toolkit/ui/Control.h"

#include <string>

namespace pqv::ui {

// A QR code of a text (a link), for a phone's camera. The model holds the text only; the skin encodes it
// and draws the modules, black on white with a quiet zone around them, as large as the bounds allow.
class QrCode : public Control {
public:
    QrCode() { setTabStop(false); }

    // The encoded text, which is also what a user reads on the control.
    std::string text() const override { return m_text; }
    void setText(const std::string& text) {
        if (text == m_text)
            return;
        m_text = text;
        notifyChanged(ControlChange::Text);
    }

private:
    std::string m_text;
};

} // namespace pqv::ui
