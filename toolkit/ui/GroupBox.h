#pragma once

#include "toolkit/ui/Control.h"

namespace pqv::ui {

// A framed container with a caption.
class GroupBox : public Control {
public:
    GroupBox() { setTabStop(false); }
};

} // namespace pqv::ui
