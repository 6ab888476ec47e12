#include "branch/BranchPanel.h"

#include "framework/ControlRoutines.h"
#include "framework/MensErro.h"
#include "framework/Morvane.h"
#include "framework/Procurar.h"
#include "framework/TADOIBQuery.h"
#include "framework/TBtnPesquisa.h"
#include "framework/TMessages.h"
#include "framework/TextRoutines.h"
#include "toolkit/data/Abort.h"
#include "toolkit/ui/Edit.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/MaskEdit.h"
#include "toolkit/ui/ModalResult.h"
#include "toolkit/ui/Panel.h"

namespace pqv::branch {

using framework::MensErro;
namespace Morvane = framework::Morvane;

namespace {

// Width of a branch code in its stored form.
constexpr int codeWidth = 4;

} // namespace

BranchPanel::BranchPanel(Screen& screen, Parts parts)
    : m_screen(screen)
    , m_parts(parts) {
    // The lookup's columns: the code and the name, as the branch table holds them.
    data::Field& code = m_parts.qryFilial.addField("CDFILIAL", data::FieldType::FixedText, codeWidth);
    code.setDisplayLabel("Código");
    code.setRequired(true);
    data::Field& name = m_parts.qryFilial.addField("NMFILIAL", data::FieldType::Text, 30);
    name.setDisplayLabel("Nome");
    name.setDisplayWidth(50);

    m_parts.medCdFilial.onEnter = [this](ui::Control& sender) {
        medCdFilialEnter(sender);
    };
    m_parts.medCdFilial.onChange = [this](ui::Control& sender) {
        medCdFilialChange(sender);
    };
    m_parts.medCdFilial.onExit = [this](ui::Control& sender) {
        medCdFilialExit(sender);
    };
    m_parts.btnFilial.onAfterPesq = [this](ui::Control& sender) {
        btnFilialAfterPesq(sender);
    };
    m_parts.panFilial.onExit = [this](ui::Control& sender) {
        panFilialExit(sender);
    };
}

void BranchPanel::medCdFilialEnter(ui::Control&) {
    m_screen.closeQuoteList();
    m_screen.switchCommandsOff();
}

void BranchPanel::medCdFilialChange(ui::Control&) {
    m_parts.edtNmFilial.setText("");
}

void BranchPanel::medCdFilialExit(ui::Control&) {
    Vd_Filial();
}

void BranchPanel::Vd_Filial() {
    ui::MaskEdit& medCdFilial = m_parts.medCdFilial;
    try {
        if (framework::EmptyString(medCdFilial.text()))
            MensErro(m_parts.msgPadrao.Msg("FILIAL"), true);
        medCdFilial.setText(framework::Ajusta(medCdFilial.text(), codeWidth));
        framework::TADOIBQuery& query = m_parts.qryVd_Filial;
        query.close();
        query.paramByName("P_CDFILIAL").setAsString(medCdFilial.text());
        query.open();
        if (query.isEmpty()) {
            medCdFilial.setFocus();
            MensErro(m_parts.msgPadrao.Msg("FILI_N_CAD"), true);
        }
        m_parts.edtNmFilial.setText(query.fieldByName("NMFILIAL").asString());
        medCdFilial.setText(query.fieldByName("CDFILIAL").asString());
    } catch (...) {
        medCdFilial.setFocus();
        throw;
    }
}

void BranchPanel::btnFilialAfterPesq(ui::Control&) {
    m_parts.edtNmFilial.setText(m_parts.qryFilial.fieldByName("NMFILIAL").asString());
    m_parts.medCdFilial.setText(m_parts.qryFilial.fieldByName("CDFILIAL").asString());
}

void BranchPanel::panFilialExit(ui::Control&) {
    if (m_screen.filterQuotes() == ui::ModalResult::Cancel)
        throw data::Abort();
}

void BranchPanel::FormActivate(ui::Form& sender) {
    sender.repaint();
    if (!framework::Procurar::boPrimVez)
        return;
    m_parts.medCdFilial.setText(Morvane::FiliProc());
    m_parts.edtNmFilial.setText(Morvane::NomeFiliProc());
    if (Morvane::ModuFili()) {
        m_screen.focusOutsidePanel().setFocus();
        framework::SetChildEnabled(m_parts.panFilial, false);
        panFilialExit(m_parts.panFilial);
    } else {
        m_parts.medCdFilial.setFocus();
    }
    framework::Procurar::boPrimVez = false;
}

} // namespace pqv::branch
