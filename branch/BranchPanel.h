#pragma once

#include "toolkit/ui/Control.h"

#include <string>

namespace pqv::ui {
class Edit;
class Form;
class MaskEdit;
class Panel;
} // namespace pqv::ui
namespace pqv::framework {
class TADOIBQuery;
class TBtnPesquisa;
class TMessages;
} // namespace pqv::framework

namespace pqv::branch {

// The branch panel of the survey screen: the code field, its lookup button and the name box. It checks the
// code against the local database's branch table and shows the branch's name; entering the code field
// drops the quotes and switches the screen's commands off, and leaving the panel filters the quotes of
// the branch. At the form's first activation it starts from the host's current branch and, when the host
// fixes the branch, locks the panel and filters at once.
class BranchPanel {
public:
    // What the panel needs of the screen it stands on.
    class Screen {
    public:
        virtual ~Screen() = default;
        virtual void closeQuoteList() = 0;
        // Every command off until the next filtering.
        virtual void switchCommandsOff() = 0;
        // The filter command for the branch in the code field; returns the filter dialog's outcome
        // (ui::ModalResult::Ok or Cancel).
        virtual int filterQuotes() = 0;
        // A control outside the panel, for the focus when the host fixes the branch.
        virtual ui::Control& focusOutsidePanel() = 0;
    };

    // The panel's controls, its two queries on the local database and the form's message table.
    struct Parts {
        ui::Panel& panFilial;
        ui::MaskEdit& medCdFilial;
        framework::TBtnPesquisa& btnFilial;
        ui::Edit& edtNmFilial;
        framework::TADOIBQuery& qryFilial;
        framework::TADOIBQuery& qryVd_Filial;
        framework::TMessages& msgPadrao;
    };

    // Declares the lookup's columns and sets the panel's events.
    BranchPanel(Screen& screen, Parts parts);

    void medCdFilialEnter(ui::Control& sender);
    void medCdFilialChange(ui::Control& sender);
    void medCdFilialExit(ui::Control& sender);
    // Checks the code field against the branch table and fills the name box; raises on a failed check.
    void Vd_Filial();
    void btnFilialAfterPesq(ui::Control& sender);
    void panFilialExit(ui::Control& sender);
    // The form's activation; only the first one does anything.
    void FormActivate(ui::Form& sender);

private:
    Screen& m_screen;
    Parts m_parts;
};

} // namespace pqv::branch
