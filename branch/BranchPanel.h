#pragma once

#include "toolkit/data/DataSource.h"
#include "toolkit/ui/Control.h"
#include "toolkit/ui/ModalResult.h"

#include <string>

namespace pqv::ui {
class Edit;
class Form;
class Label;
class MaskEdit;
class Panel;
} // namespace pqv::ui
namespace pqv::framework {
class TADOIBQuery;
class TBtnPesquisa;
class TMessages;
} // namespace pqv::framework

namespace pqv::branch {

// The branch panel of a screen that shows the data of one branch: the code field, its lookup button and
// the name box. It checks the code against the local database's branch table and shows the branch's
// name; entering the code field drops the screen's data and switches its commands off, and leaving the
// panel runs what the screen does then (by default its filter for the branch). At the form's first activation
// it starts from the host's current branch and, when the host fixes the branch, locks the panel.
class BranchPanel {
public:
    // What the panel needs of the screen it stands on.
    class Screen {
    public:
        virtual ~Screen() = default;
        // Drops what the screen shows for the branch: the code field was entered to change it.
        virtual void dropBranchData() = 0;
        // Every command off until the next filtering.
        virtual void switchCommandsOff() = 0;
        // The filter command for the branch in the code field; returns the filter dialog's outcome
        // (ui::ModalResult::Ok or Cancel).
        virtual int filterBranch() = 0;
        // Leaving the panel for a control outside it, the code passed: runs the filter command for the
        // branch; false keeps the focus in the panel. By default a cancelled filter dialog keeps it there.
        virtual bool branchPanelLeft() { return filterBranch() != ui::ModalResult::Cancel; }
        // What the first activation runs once the host's branch is in the panel, locked when branchFixed;
        // returns the filter dialog's outcome, ui::ModalResult::Ok when no dialog was shown.
        virtual int filterAtFirstActivation(bool branchFixed) = 0;
        // A control outside the panel, for the focus when the host fixes the branch.
        virtual ui::Control& focusOutsidePanel() = 0;
    };

    // The form the panel stands on, the panel's controls, its two queries on the local database, the
    // form's message table, and the flag that says the form's first activation is still pending.
    struct Parts {
        ui::Form& form;
        ui::Panel& panFilial;
        ui::Label& lblFilial;
        ui::MaskEdit& medCdFilial;
        framework::TBtnPesquisa& btnFilial;
        ui::Edit& edtNmFilial;
        framework::TADOIBQuery& qryFilial;
        framework::TADOIBQuery& qryVd_Filial;
        framework::TMessages& msgPadrao;
        bool& firstActivationPending;
    };

    // Lays the panel out below the form's toolbar, gives the queries their statements and the lookup its
    // columns, adds the panel's messages to the form's table and sets the panel's events.
    BranchPanel(Screen& screen, Parts parts);

    void medCdFilialEnter(ui::Control& sender);
    void medCdFilialChange(ui::Control& sender);
    void medCdFilialExit(ui::Control& sender);
    // Checks the code field against the branch table and fills the name box; raises on a failed check,
    // with the focus in the code field.
    void Vd_Filial();
    void btnFilialAfterPesq(ui::Control& sender);
    void panFilialExit(ui::Control& sender);
    // The form's activation; only the first one does anything, and it stays pending until it completes.
    void FormActivate(ui::Form& sender);

    // The width the panel's own controls take from its left edge; a screen may put more to their right.
    static constexpr int controlsWidth = 440;

private:
    void layOut();

    Screen& m_screen;
    Parts m_parts;
    // The lookup's list of branches.
    data::DataSource m_dtsFilial;
};

} // namespace pqv::branch
