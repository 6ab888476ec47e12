#pragma once

#include "toolkit/ui/Control.h"

#include <string>

namespace pqv::ui {

// A toolbar button: a glyph with a hint, drawn flat. It never takes the focus, so clicking it leaves the
// focused control where it is (no exit events).
class SpeedButton : public Control {
public:
    SpeedButton() { setTabStop(false); }

    // Name of the picture the skin draws on the button.
    const std::string& glyph() const { return m_glyph; }
    void setGlyph(std::string glyph) {
        m_glyph = std::move(glyph);
        notifyChanged(ControlChange::Appearance);
    }
    bool flat() const { return m_flat; }
    void setFlat(bool flat) {
        m_flat = flat;
        notifyChanged(ControlChange::Appearance);
    }

private:
    std::string m_glyph;
    bool m_flat = true;
};

} // namespace pqv::ui
