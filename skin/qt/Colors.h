#pragma once

#include "toolkit/ui/Color.h"

#include <QColor>
#include <QPalette>

#include <optional>

namespace pqv::skin {

// The Qt colour of a model colour: plain colours as they are, system colours from the palette. Nothing
// for the control's default colour and for "none".
std::optional<QColor> toQColor(ui::Color color, const QPalette& palette);

} // namespace pqv::skin
