/*
 * Small helpers over the toolkit's controls, each working directly on the control or the
 * application instance it reaches and keeping no state here.
 */
#include "framework/ControlRoutines.h"

#include "toolkit/ui/Application.h"
#include "toolkit/ui/DBGrid.h"
#include "toolkit/ui/PageControl.h"
#include "toolkit/ui/TabSheet.h"

#include <stdexcept>
#include <string>

namespace pqv::framework {

// Walks the tree depth first and overwrites each descendant's own state. A control that was
// disabled individually therefore comes back enabled after a call with true.
void SetChildEnabled(ui::Control& container, bool enabled) {
    for (ui::Control* child : container.children()) {
        child->setEnabled(enabled);
        SetChildEnabled(*child, enabled);
    }
}

int IndiceCol(const ui::DBGrid& grid, std::string_view fieldName) {
    int index = grid.columnOfField(fieldName);
    // Raising here keeps a negative index from reaching callers that use the result to address a
    // column.
    if (index < 0)
        throw std::out_of_range("A grade " + grid.name() + " não tem coluna do campo '" +
                                std::string(fieldName) + "'.");
    return index;
}

void SetActivePage(ui::TabSheet& sheet) {
    ui::PageControl* pages = sheet.pageControl();
    if (!pages)
        throw std::logic_error("A página " + sheet.name() + " não está em um controle de páginas.");
    pages->setActivePage(&sheet);
}

void ActiveShowAvi(ui::Form* /*mainForm*/, int /*kind*/) {
    ui::Application::instance().setBusyAnimation(true);
}

void DeactiveShowAvi() {
    ui::Application::instance().setBusyAnimation(false);
}

} // namespace pqv::framework
