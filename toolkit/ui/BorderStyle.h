#pragma once

namespace pqv::ui {

enum class BorderStyle { None, Single };

} // namespace pqv::ui
