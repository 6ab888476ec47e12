/*
 * Creates the dialog on the first call, keeps it in the unit state and shows it modally; while
 * boIdCriado stays set, a further call shows the same form.
 */
#include "filter/CriaFiltroPesqSatisf.h"

#include "filter/TfrmFiltroPesqSatisf.h"
#include "toolkit/ui/Application.h"

namespace pqv::filter {

int CriaFiltroPesqSatisf() {
    return CriaFiltroPesqSatisf(module::Filtro(), module::filterUnit());
}

int CriaFiltroPesqSatisf(module::TFiltro& filtro, module::FilterUnitState& unit) {
    ui::Application& application = ui::Application::instance();
    application.setCursor(ui::Cursor::HourGlass);
    int outcome = 0;
    try {
        if (!unit.boIdCriado) {
            unit.frmFiltroPesqSatisf =
                &application.createForm<TfrmFiltroPesqSatisf>("frmFiltroPesqSatisf", filtro, unit);
            // Set after createForm has returned, so a failed creation leaves the next call free to
            // try again.
            unit.boIdCriado = true;
        }
        outcome = unit.frmFiltroPesqSatisf->showModal();
    } catch (...) {
        // The cursor is application-wide and must be restored on failure too.
        application.setCursor(ui::Cursor::Default);
        throw;
    }
    application.setCursor(ui::Cursor::Default);
    return outcome;
}

} // namespace pqv::filter
