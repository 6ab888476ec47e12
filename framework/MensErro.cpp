/*
 * Shows the box first and throws only after it closes, so a caller that passes true does not get
 * control back.
 */
#include "framework/MensErro.h"

#include "toolkit/data/Abort.h"
#include "toolkit/ui/Dialogs.h"

namespace pqv::framework {

void MensErro(const std::string& text, bool abortAfter) {
    ui::messageDlg(text, ui::MessageKind::Error, { ui::MessageButton::Ok });
    if (abortAfter)
        throw data::Abort();
}

} // namespace pqv::framework
