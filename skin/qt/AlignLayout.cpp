/*
 * Divides a rectangle among items by cutting strips off its edges. arrange() copies the design
 * bounds, then makes one pass per align, sorting that pass's items with before() and shrinking a
 * remaining rectangle shared by the passes. The pass order therefore settles the corners: top and
 * bottom items get the full width, side items just the height left between them.
 */
#include "skin/qt/AlignLayout.h"

#include <algorithm>
#include <numeric>

namespace pqv::skin {

namespace {

// The order in which items of one align take their room: nearest to their edge first.
bool before(ui::Align align, const QRect& a, const QRect& b) {
    switch (align) {
    case ui::Align::Top:
        return a.top() < b.top();
    case ui::Align::Bottom:
        // The far edge is computed as top plus height, since QRect::bottom() lies one pixel short
        // of it.
        return a.top() + a.height() > b.top() + b.height();
    case ui::Align::Left:
        return a.left() < b.left();
    case ui::Align::Right:
        return a.left() + a.width() > b.left() + b.width();
    default:
        return false;
    }
}

} // namespace

std::vector<QRect> AlignLayout::arrange(const std::vector<Item>& items, const QRect& area) {
    std::vector<QRect> result(items.size());
    // Hidden items are skipped by the passes below, so they too come back with these bounds.
    for (std::size_t i = 0; i < items.size(); ++i)
        result[i] = items[i].bounds;

    // right and bottom are exclusive edges, so right - left is the width without a correction.
    int left = area.left();
    int top = area.top();
    int right = area.left() + area.width();
    int bottom = area.top() + area.height();

    for (ui::Align align :
         { ui::Align::Top, ui::Align::Bottom, ui::Align::Left, ui::Align::Right, ui::Align::Client }) {
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].align == align && items[i].visible)
                order.push_back(i);
        }
        // The sort must be stable: items with equal design edges stay in the order given.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return before(align, items[a].bounds, items[b].bounds);
        });
        for (std::size_t i : order) {
            const QRect& design = items[i].bounds;
            // Room never goes negative. In an area 100 high, two top items of 60 get 60 and 40,
            // and a client item then gets height 0.
            const int width = std::max(0, right - left);
            const int height = std::max(0, bottom - top);
            switch (align) {
            case ui::Align::Top:
                result[i] = QRect(left, top, width, std::min(design.height(), height));
                top += result[i].height();
                break;
            case ui::Align::Bottom:
                result[i] = QRect(left, bottom - std::min(design.height(), height), width,
                                  std::min(design.height(), height));
                bottom -= result[i].height();
                break;
            case ui::Align::Left:
                result[i] = QRect(left, top, std::min(design.width(), width), height);
                left += result[i].width();
                break;
            case ui::Align::Right:
                result[i] = QRect(right - std::min(design.width(), width), top,
                                  std::min(design.width(), width), height);
                right -= result[i].width();
                break;
            // Nothing is cut off here, so several client items get the same rectangle.
            case ui::Align::Client:
                result[i] = QRect(left, top, width, height);
                break;
            case ui::Align::None:
                break;
            }
        }
    }
    return result;
}

} // namespace pqv::skin
