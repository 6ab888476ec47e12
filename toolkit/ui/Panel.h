#pragma once

#include "toolkit/ui/Control.h"

namespace pqv::ui {

enum class BevelStyle { None, Lowered, Raised };

// A container that groups controls; it takes part in focus moves with its own enter and exit events.
class Panel : public Control {
public:
    Panel() { setTabStop(false); }

    BevelStyle bevelOuter() const { return m_bevelOuter; }
    void setBevelOuter(BevelStyle style) {
        m_bevelOuter = style;
        notifyChanged(ControlChange::Appearance);
    }
    BevelStyle bevelInner() const { return m_bevelInner; }
    void setBevelInner(BevelStyle style) {
        m_bevelInner = style;
        notifyChanged(ControlChange::Appearance);
    }

private:
    BevelStyle m_bevelOuter = BevelStyle::Raised;
    BevelStyle m_bevelInner = BevelStyle::None;
};

} // namespace pqv::ui
