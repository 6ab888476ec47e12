#include "results/CriaResultPesq.h"

#include "results/ResultUnitState.h"
#include "results/TfrmResultPesq.h"
#include "toolkit/ui/Application.h"

namespace pqv::results {

void CriaResultPesq() {
    ui::Application& application = ui::Application::instance();
    application.setCursor(ui::Cursor::HourGlass);
    try {
        if (!resultUnit().boCriado) {
            resultUnit().frmResultPesq = &application.createForm<TfrmResultPesq>("frmResultPesq");
            resultUnit().boCriado = true;
        }
        // A new screen shows the results of the host's branch at once, every date, pending and closed: its
        // first activation loads them.
        resultUnit().frmResultPesq->show();
        resultUnit().frmResultPesq->setWindowState(ui::WindowState::Normal);
    } catch (...) {
        // A form that could not be made (its creation connects to the server) is gone: the next opening
        // tries again, and the hourglass does not stay.
        if (resultUnit().frmResultPesq == nullptr)
            resultUnit().boCriado = false;
        application.setCursor(ui::Cursor::Default);
        throw;
    }
    application.setCursor(ui::Cursor::Default);
}

} // namespace pqv::results
