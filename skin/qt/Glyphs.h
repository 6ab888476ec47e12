#pragma once

#include "toolkit/ui/DBNavigator.h"

#include <QIcon>

#include <string_view>

namespace pqv::ui {
class SpeedButton;
}

namespace pqv::skin {

// The skin's bundled icons (skin/qt/icons, see CREDITS there): "filter", "survey-close", "survey-reopen",
// "erase", "print", "help", "exit", "edit", "search", "refresh", "confirm", "cancel", "insert",
// "delete", "lookup", "open-screen" and the navigator's "nav-first" ... "nav-refresh".
class Glyphs {
public:
    // The icon of that name; a null icon when there is none.
    static QIcon icon(std::string_view name);
    // A toolbar button's picture: its glyph when it names an icon, else the icon its command stands for
    // (found by the button's name, as "sbtFiltro" → "filter").
    static QIcon forButton(const ui::SpeedButton& button);
    static QIcon forNavigator(ui::NavigateButton button);
};

} // namespace pqv::skin
