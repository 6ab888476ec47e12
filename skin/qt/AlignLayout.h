#pragma once

#include "toolkit/ui/Control.h"

#include <QRect>

#include <vector>

namespace pqv::skin {

// Where a container's children go, as the original platform aligns controls: within the area, the
// top-aligned children take their height from the top (in the order of their design top, then of
// creation), then the bottom-aligned ones from the bottom, the left-aligned and right-aligned ones their
// width from the sides, and the client-aligned ones whatever is left. Children without an align keep
// their bounds. Hidden children take no room.
class AlignLayout {
public:
    struct Item {
        ui::Align align = ui::Align::None;
        QRect bounds; // design bounds in the container
        bool visible = true;
    };

    // The rectangle of each item, in the order given.
    static std::vector<QRect> arrange(const std::vector<Item>& items, const QRect& area);
};

} // namespace pqv::skin
