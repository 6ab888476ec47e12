// The events of the quote list, the command state and the navigation, set when the form is built.
#include "survey/TfrmPesqSatisf.h"

namespace pqv::survey {

void TfrmPesqSatisf::connectQuoteListEvents() {
    cdsOrca.onCalcFields = [this](data::DataSet& dataSet) {
        cdsOrcaCalcFields(dataSet);
    };
    cdsOrca.fieldByName("IDSTATUSAUDI").onGetText = [this](data::Field& field, std::string& text,
                                                           bool displayText) {
        cdsOrcaIDSTATUSAUDIGetText(field, text, displayText);
    };
}

} // namespace pqv::survey
