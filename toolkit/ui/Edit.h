#pragma once

#include "toolkit/ui/CustomEdit.h"

namespace pqv::ui {

// A one-line text box.
class Edit : public CustomEdit {};

} // namespace pqv::ui
