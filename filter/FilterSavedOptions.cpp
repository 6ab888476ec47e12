// The saved options of the dialog carry its three lists.
#include "filter/TfrmFiltroPesqSatisf.h"

namespace pqv::filter {

void TfrmFiltroPesqSatisf::btfSaveOpcClick(ui::Control& sender) {
    options().setValue("stCliente", stCliente);
    options().setValue("stEvento", stEvento);
    options().setValue("stServico", stServico);
    TfrmFiltroPadrao::btfSaveOpcClick(sender);
}

void TfrmFiltroPesqSatisf::btfLoadOpcClick(ui::Control& sender) {
    TfrmFiltroPadrao::btfLoadOpcClick(sender);
    stCliente = options().value("stCliente");
    stServico = options().value("stServico");
    stEvento = options().value("stEvento");
}

} // namespace pqv::filter
