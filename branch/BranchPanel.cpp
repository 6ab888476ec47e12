#include "branch/BranchPanel.h"

#include "framework/MensErro.h"
#include "framework/Morvane.h"
#include "framework/TADOIBQuery.h"
#include "framework/TBtnPesquisa.h"
#include "framework/TMessages.h"
#include "framework/TextRoutines.h"
#include "toolkit/data/Abort.h"
#include "toolkit/ui/Color.h"
#include "toolkit/ui/Edit.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/Label.h"
#include "toolkit/ui/MaskEdit.h"
#include "toolkit/ui/ModalResult.h"
#include "toolkit/ui/Panel.h"

#include <initializer_list>

namespace pqv::branch {

using framework::MensErro;
namespace Morvane = framework::Morvane;

namespace {

// Width of a branch code in its stored form.
constexpr int codeWidth = 4;

} // namespace

BranchPanel::BranchPanel(Screen& screen, Parts parts)
    : m_screen(screen)
    , m_parts(parts)
    , m_dtsFilial(&parts.qryFilial) {
    layOut();
    m_parts.qryFilial.setSql(
        { "SELECT", "   CDFILIAL, NMFILIAL", "FROM", "   FILIAL", "ORDER BY ", "   CDFILIAL", " " });
    // Vd_Filial binds P_CDFILIAL before each open, so this statement yields the row of one code,
    // while the one above lists every branch for the lookup.
    m_parts.qryVd_Filial.setSql({ "SELECT", "   CDFILIAL, NMFILIAL", "FROM", "   FILIAL", "WHERE",
                                  "   CDFILIAL = :P_CDFILIAL", "ORDER BY ", "   CDFILIAL", " " });
    m_parts.msgPadrao.add("FILIAL", "Filial deve ser informada.");
    m_parts.msgPadrao.add("FILI_N_CAD", "Filial não cadastrada.");

    // The lookup's columns: the code and the name, as the branch table holds them.
    data::Field& code = m_parts.qryFilial.addField("CDFILIAL", data::FieldType::FixedText, codeWidth);
    code.setDisplayLabel("Código");
    code.setRequired(true);
    data::Field& name = m_parts.qryFilial.addField("NMFILIAL", data::FieldType::Text, 30);
    name.setDisplayLabel("Nome");
    // The lookup column is drawn 50 characters wide although the field is declared with 30.
    name.setDisplayWidth(50);

    // The handlers capture this, so the panel must stay at its address and outlive any event these
    // controls can still raise.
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

void BranchPanel::layOut() {
    // Below the toolbar: the panels are aligned to the top in the order they are placed.
    ui::Panel& panFilial = m_parts.panFilial;
    panFilial.setParent(&m_parts.form);
    panFilial.setAlign(ui::Align::Top);
    panFilial.setBounds({ 0, 31, m_parts.form.bounds().width, 33 });
    panFilial.setTabOrder(0);

    ui::Label& lblFilial = m_parts.lblFilial;
    lblFilial.setParent(&panFilial);
    lblFilial.setCaption("Filial");
    lblFilial.setFontBold(true);
    lblFilial.setBounds({ 8, 9, 30, 13 });
    lblFilial.setFocusControl(&m_parts.medCdFilial);

    ui::MaskEdit& medCdFilial = m_parts.medCdFilial;
    medCdFilial.setParent(&panFilial);
    medCdFilial.setEditMask("9999;0; ");
    // The same width as the stored code. A shorter entry is accepted here and padded in Vd_Filial.
    medCdFilial.setMaxLength(codeWidth);
    medCdFilial.setTabStop(false);
    medCdFilial.setColor(ui::colors::InfoBackground);
    medCdFilial.setBounds({ 44, 5, 41, 21 });

    framework::TBtnPesquisa& btnFilial = m_parts.btnFilial;
    btnFilial.setParent(&panFilial);
    btnFilial.setHint("Pesquisar");
    btnFilial.setGlyph("pesquisar");
    btnFilial.setAssociate(&medCdFilial);
    btnFilial.setTitle("Filial");
    btnFilial.setDataSource(&m_dtsFilial);
    btnFilial.setEmptyError("Não há filial cadastrada.");
    btnFilial.setKeyField("CDFILIAL");
    btnFilial.setBounds({ 87, 5, 23, 22 });

    ui::Edit& edtNmFilial = m_parts.edtNmFilial;
    edtNmFilial.setParent(&panFilial);
    edtNmFilial.setEnabled(false);
    edtNmFilial.setColor(ui::colors::ButtonFace);
    // 440 - 120 gives a width of 320: the box runs from 112 to 432 and leaves 8 free before
    // controlsWidth.
    edtNmFilial.setBounds({ 112, 5, controlsWidth - 120, 21 });
}

// Runs on every entry, even if the code is then left as it was.
void BranchPanel::medCdFilialEnter(ui::Control&) {
    m_screen.dropBranchData();
    m_screen.switchCommandsOff();
}

// Keeps a name from standing beside a code it was not looked up for.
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
        // Pads to the stored width, so that "2" becomes "0002" and the equality in the query can
        // match.
        medCdFilial.setText(framework::Ajusta(medCdFilial.text(), codeWidth));
        framework::TADOIBQuery& query = m_parts.qryVd_Filial;
        // Closed before the parameter changes, so that open() runs the statement for the new code.
        query.close();
        query.paramByName("P_CDFILIAL").setAsString(medCdFilial.text());
        query.open();
        if (query.isEmpty()) {
            medCdFilial.setFocus();
            MensErro(m_parts.msgPadrao.Msg("FILI_N_CAD"), true);
        }
        m_parts.edtNmFilial.setText(query.fieldByName("NMFILIAL").asString());
        // This and the lookup handler set the code after the name, which works only while setText
        // does not raise onChange: medCdFilialChange would empty the name again.
        medCdFilial.setText(query.fieldByName("CDFILIAL").asString());
    } catch (...) {
        // Catches database failures as well as refused codes. The rethrow is what keeps the exit
        // from going on to the filter.
        medCdFilial.setFocus();
        throw;
    }
}

void BranchPanel::btnFilialAfterPesq(ui::Control&) {
    m_parts.edtNmFilial.setText(m_parts.qryFilial.fieldByName("NMFILIAL").asString());
    m_parts.medCdFilial.setText(m_parts.qryFilial.fieldByName("CDFILIAL").asString());
}

void BranchPanel::panFilialExit(ui::Control&) {
    if (!m_screen.branchPanelLeft())
        throw data::Abort();
}

void BranchPanel::FormActivate(ui::Form& sender) {
    sender.repaint();
    if (!m_parts.firstActivationPending)
        return;
    m_parts.medCdFilial.setText(Morvane::FiliProc());
    m_parts.edtNmFilial.setText(Morvane::NomeFiliProc());
    const bool fixed = Morvane::ModuFili();
    if (fixed) {
        // The focus moves out first, because the control that may hold it is disabled next.
        m_screen.focusOutsidePanel().setFocus();
        // Only the panel's own controls are locked, not panFilial, so controls a screen places to
        // their right stay usable.
        for (ui::Control* control : std::initializer_list<ui::Control*> {
                 &m_parts.lblFilial, &m_parts.medCdFilial, &m_parts.btnFilial, &m_parts.edtNmFilial })
            control->setEnabled(false);
    } else {
        m_parts.medCdFilial.setFocus();
    }
    // A cancelled filter dialog leaves the first activation pending: the next activation runs it again.
    if (m_screen.filterAtFirstActivation(fixed) == ui::ModalResult::Cancel)
        throw data::Abort();
    // The flag is a reference to the owner's variable. An exception from the filter also skips
    // this line, so the activation stays pending then too.
    m_parts.firstActivationPending = false;
}

} // namespace pqv::branch
