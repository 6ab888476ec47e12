#include "survey/CriaPesqSatisf.h"

#include "module/UnitState.h"
#include "survey/TfrmPesqSatisf.h"
#include "toolkit/ui/Application.h"

namespace pqv::survey {

using module::surveyUnit;

void CriaPesqSatisf() {
    ui::Application& application = ui::Application::instance();
    application.setCursor(ui::Cursor::HourGlass);
    try {
        if (!surveyUnit().boStCriado) {
            surveyUnit().frmPesqSatisf = &application.createForm<TfrmPesqSatisf>("frmPesqSatisf");
            surveyUnit().boStCriado = true;
        }
        surveyUnit().frmPesqSatisf->show();
        surveyUnit().frmPesqSatisf->setWindowState(ui::WindowState::Normal);
    } catch (...) {
        // A form that could not be made (its creation connects to the server) is gone: the next opening
        // must try again, and the hourglass must not stay.
        if (surveyUnit().frmPesqSatisf == nullptr)
            surveyUnit().boStCriado = false;
        application.setCursor(ui::Cursor::Default);
        throw;
    }
    application.setCursor(ui::Cursor::Default);
}

} // namespace pqv::survey
