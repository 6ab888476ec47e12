#include "skin/qt/Colors.h"

namespace pqv::skin {

namespace {

// The original platform's system colour indexes and the palette entries that play their part.
QPalette::ColorRole roleOfSystemColor(int index, QPalette::ColorGroup& group) {
    group = QPalette::Active;
    switch (index) {
    case 0x05: // window background
        return QPalette::Base;
    case 0x06: // window frame
        return QPalette::Dark;
    case 0x08: // window text
        return QPalette::Text;
    case 0x09: // caption text
        return QPalette::WindowText;
    case 0x0D: // highlight
        return QPalette::Highlight;
    case 0x0E: // highlight text
        return QPalette::HighlightedText;
    case 0x10: // button shadow
        return QPalette::Mid;
    case 0x11: // grey text
        group = QPalette::Disabled;
        return QPalette::Text;
    case 0x12: // button text
        return QPalette::ButtonText;
    case 0x14: // button highlight
        return QPalette::Light;
    case 0x15: // dark shadow
        return QPalette::Shadow;
    case 0x17: // tool tip text
        return QPalette::ToolTipText;
    case 0x18: // tool tip background
        return QPalette::ToolTipBase;
    case 0x0F: // button face
    case 0x04: // menu
    case 0x0C: // application workspace
    default:
        return QPalette::Window;
    }
}

} // namespace

std::optional<QColor> toQColor(ui::Color color, const QPalette& palette) {
    if (color.isDefault() || color == ui::colors::None)
        return std::nullopt;
    if (color.isSystem()) {
        QPalette::ColorGroup group;
        QPalette::ColorRole role = roleOfSystemColor(color.systemIndex(), group);
        return palette.color(group, role);
    }
    return QColor(color.red(), color.green(), color.blue());
}

} // namespace pqv::skin
