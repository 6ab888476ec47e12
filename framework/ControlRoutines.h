#pragma once

#include <string_view>

namespace pqv::ui {
class Control;
class DBGrid;
class Form;
class TabSheet;
} // namespace pqv::ui

namespace pqv::framework {

// Sets the enabled state of every control inside the container (its children and theirs); the container
// itself keeps its own.
void SetChildEnabled(ui::Control& container, bool enabled);

// The index of the grid's column bound to the field (letter case ignored). Raises std::out_of_range
// naming the grid and the field when no column shows it.
int IndiceCol(const ui::DBGrid& grid, std::string_view fieldName);

// Makes the sheet the active page of its page control, as code does: no change event runs, so callers
// run their change handling after it. Raises std::logic_error for a sheet outside a page control.
void SetActivePage(ui::TabSheet& sheet);

// Shows the host's busy animation (the main form and the animation kind are accepted for the callers'
// sake; there is one animation), and hides it.
void ActiveShowAvi(ui::Form* mainForm, int kind);
void DeactiveShowAvi();

} // namespace pqv::framework
