#pragma once

#include "toolkit/ui/BorderStyle.h"
#include "toolkit/ui/Control.h"

namespace pqv::ui {

// A container whose contents scroll when they do not fit.
class ScrollBox : public Control {
public:
    ScrollBox() { setTabStop(false); }

    BorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(BorderStyle style) {
        m_borderStyle = style;
        notifyChanged(ControlChange::Appearance);
    }

private:
    BorderStyle m_borderStyle = BorderStyle::Single;
};

} // namespace pqv::ui
