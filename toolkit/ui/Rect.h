#pragma once

namespace pqv::ui {

// Position and size of a control in its parent's client area, in pixels at design size.
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Rect&) const = default;
};

} // namespace pqv::ui
