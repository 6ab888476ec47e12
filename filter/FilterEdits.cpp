// The number and date edits of the dialog.
#include "filter/TfrmFiltroPesqSatisf.h"

#include "framework/TextRoutines.h"

namespace pqv::filter {

void TfrmFiltroPesqSatisf::medDeIntervaloChange(ui::Control&) {
    // A first number is also the last until the user says otherwise.
    medAteIntervalo.setText(medDeIntervalo.text());
}

void TfrmFiltroPesqSatisf::medDeIntervaloExit(ui::Control&) {
    medDeIntervalo.setText(framework::Ajusta(medDeIntervalo.text(), storedNumberWidth));
}

void TfrmFiltroPesqSatisf::medAteIntervaloExit(ui::Control&) {
    medAteIntervalo.setText(framework::Ajusta(medAteIntervalo.text(), storedNumberWidth));
}

void TfrmFiltroPesqSatisf::depDeEventoExit(ui::Control&) {
    depDeEvento.CheckValidDate();
}

void TfrmFiltroPesqSatisf::depAteEventoExit(ui::Control&) {
    depAteEvento.CheckValidDate();
}

} // namespace pqv::filter
