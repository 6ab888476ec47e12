#pragma once

#include "framework/FilterOptionStore.h"
#include "framework/FilterOptions.h"
#include "framework/TMessages.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/GroupBox.h"
#include "toolkit/ui/Panel.h"
#include "toolkit/ui/SpeedButton.h"

#include <string>

namespace pqv::framework {

// The base of the host's filter dialogs: the criteria group grbFiltroPadrao, where the derived dialog puts
// its criteria, and the command panel panComandos at the right with sbtConfirma (confirm), sbtCancel
// (cancel), btfSaveOpc (save the options) and btfLoadOpc (load them); a message table msgPadrao; and
// the options list (options()), which the derived dialog fills with what it wants saved.
//
// Handlers are virtual; a derived dialog replaces one by overriding it and calls the base one where its
// behaviour says so. The base handlers:
// - FormCreate: the options list starts empty; FormClose: nothing of its own (the derived dialog decides
//   whether it is freed);
// - sbtConfirmaClick: closes the dialog with the OK outcome; sbtCancelClick: with the Cancel outcome;
// - btfSaveOpcClick: asks the user for a name (TfrmOpcoesFiltro) and stores the options list under it,
//   for the operator logged in (Morvane::Operador) and this dialog (its name), in that operator's options
//   file (FilterOptionStore::forOperator); cancelling the question ends with the silent abort;
// - btfLoadOpcClick: lets the user choose one of the sets saved, and replaces the options list by it; with
//   none saved it says "Não há opções salvas." and, like a cancelled choice, ends with the silent abort,
//   so that nothing after the load runs on an options list that did not change.
class TfrmFiltroPadrao : public ui::Form {
public:
    TfrmFiltroPadrao();
    ~TfrmFiltroPadrao() override;

    virtual void FormCreate(ui::Form& sender);
    virtual void FormClose(ui::Form& sender, ui::CloseAction& action);
    virtual void sbtConfirmaClick(ui::Control& sender);
    virtual void sbtCancelClick(ui::Control& sender);
    virtual void btfSaveOpcClick(ui::Control& sender);
    virtual void btfLoadOpcClick(ui::Control& sender);

    FilterOptions& options() { return m_options; }
    const FilterOptions& options() const { return m_options; }
    // The options file; the operator's own file (FilterOptionStore::operatorPath) unless set.
    const std::string& optionsFile() const { return m_optionsFile; }
    void setOptionsFile(std::string path) { m_optionsFile = std::move(path); }

    ui::GroupBox& grbFiltroPadrao = create<ui::GroupBox>("grbFiltroPadrao");
    ui::Panel& panComandos = create<ui::Panel>("panComandos");
    ui::SpeedButton& sbtConfirma = create<ui::SpeedButton>("sbtConfirma");
    ui::SpeedButton& sbtCancel = create<ui::SpeedButton>("sbtCancel");
    ui::SpeedButton& btfSaveOpc = create<ui::SpeedButton>("btfSaveOpc");
    ui::SpeedButton& btfLoadOpc = create<ui::SpeedButton>("btfLoadOpc");
    TMessages& msgPadrao = create<TMessages>("msgPadrao");

private:
    FilterOptionStore optionStore() const;
    std::string dialogKey() const;

    FilterOptions m_options;
    std::string m_optionsFile;
};

} // namespace pqv::framework
