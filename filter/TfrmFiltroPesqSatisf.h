#pragma once

#include "framework/TADOIBQuery.h"
#include "framework/TDateEditPlus.h"
#include "framework/TfrmFiltroPadrao.h"
#include "module/Filtro.h"
#include "module/UnitState.h"
#include "toolkit/data/DataSource.h"
#include "toolkit/ui/CheckBox.h"
#include "toolkit/ui/GroupBox.h"
#include "toolkit/ui/Label.h"
#include "toolkit/ui/MaskEdit.h"
#include "toolkit/ui/RadioButton.h"
#include "toolkit/ui/ShiftState.h"
#include "toolkit/ui/SpeedButton.h"

#include <string>

namespace pqv::filter {

// The filter dialog of the survey screen, "Filtro da Pesquisa de Satisfação": the range of event dates,
// the range of quote numbers, the lists of clients, service types and event types, and the survey
// statuses wanted. Confirming checks the criteria and writes them into the filter record the dialog was
// given; cancelling writes nothing. The dialog's working lists live in the unit state it was given, so
// that they outlive the dialog.
class TfrmFiltroPesqSatisf : public framework::TfrmFiltroPadrao {
public:
    TfrmFiltroPesqSatisf(module::TFiltro& filtro, module::FilterUnitState& unit);
    ~TfrmFiltroPesqSatisf() override;

    // Life of the dialog.
    void FormCreate(ui::Form& sender) override;
    void FormActivate(ui::Form& sender);
    void FormClose(ui::Form& sender, ui::CloseAction& action) override;
    void sbtConfirmaClick(ui::Control& sender) override;
    void sbtCancelClick(ui::Control& sender) override;

    // The number and date edits.
    void medDeIntervaloChange(ui::Control& sender);
    void medDeIntervaloExit(ui::Control& sender);
    void medAteIntervaloExit(ui::Control& sender);
    void depDeEventoExit(ui::Control& sender);
    void depAteEventoExit(ui::Control& sender);

    // The "Todos" and "Lista" buttons, the pickers and F9 on a "Lista" button.
    void rbtTClienteClick(ui::Control& sender);
    void rbtLClienteClick(ui::Control& sender);
    void rbtTServicoClick(ui::Control& sender);
    void rbtLServicoClick(ui::Control& sender);
    void rbtTEventoClick(ui::Control& sender);
    void rbtLEventoClick(ui::Control& sender);
    void btpClienteClick(ui::Control& sender);
    void btpServicoClick(ui::Control& sender);
    void btpEventoClick(ui::Control& sender);
    void rbtLClienteKeyDown(ui::Control& sender, int& key, ui::ShiftState shift);
    void rbtLServicoKeyDown(ui::Control& sender, int& key, ui::ShiftState shift);
    void rbtLEventoKeyDown(ui::Control& sender, int& key, ui::ShiftState shift);

    // The saved options carry the three lists.
    void btfSaveOpcClick(ui::Control& sender) override;
    void btfLoadOpcClick(ui::Control& sender) override;

    // The checks of the confirmation, in the order it runs them; each returns or shows its message and
    // ends the confirmation.
    void Vd_DtEvento();
    void Vd_Intervalo();
    void Vd_Lista();
    void Vd_Status();

    ui::GroupBox& grbDtEvento = create<ui::GroupBox>("grbDtEvento");
    ui::Label& lblDeEvento = create<ui::Label>("lblDeEvento");
    framework::TDateEditPlus& depDeEvento = create<framework::TDateEditPlus>("depDeEvento");
    ui::Label& lblAteEvento = create<ui::Label>("lblAteEvento");
    framework::TDateEditPlus& depAteEvento = create<framework::TDateEditPlus>("depAteEvento");

    ui::GroupBox& grbOrcamento = create<ui::GroupBox>("grbOrcamento");
    ui::Label& lblDeIntervalo = create<ui::Label>("lblDeIntervalo");
    ui::MaskEdit& medDeIntervalo = create<ui::MaskEdit>("medDeIntervalo");
    ui::Label& lblAteIntervalo = create<ui::Label>("lblAteIntervalo");
    ui::MaskEdit& medAteIntervalo = create<ui::MaskEdit>("medAteIntervalo");

    ui::GroupBox& grbCliente = create<ui::GroupBox>("grbCliente");
    ui::RadioButton& rbtTCliente = create<ui::RadioButton>("rbtTCliente");
    ui::RadioButton& rbtLCliente = create<ui::RadioButton>("rbtLCliente");
    ui::SpeedButton& btpCliente = create<ui::SpeedButton>("btpCliente");

    ui::GroupBox& grbTpServico = create<ui::GroupBox>("grbTpServico");
    ui::RadioButton& rbtTServico = create<ui::RadioButton>("rbtTServico");
    ui::RadioButton& rbtLServico = create<ui::RadioButton>("rbtLServico");
    ui::SpeedButton& btpServico = create<ui::SpeedButton>("btpServico");

    ui::GroupBox& grbTpEvento = create<ui::GroupBox>("grbTpEvento");
    ui::RadioButton& rbtTEvento = create<ui::RadioButton>("rbtTEvento");
    ui::RadioButton& rbtLEvento = create<ui::RadioButton>("rbtLEvento");
    ui::SpeedButton& btpEvento = create<ui::SpeedButton>("btpEvento");

    ui::GroupBox& grbPesquisa = create<ui::GroupBox>("grbPesquisa");
    ui::CheckBox& chbPendente = create<ui::CheckBox>("chbPendente");
    ui::CheckBox& chbFechada = create<ui::CheckBox>("chbFechada");

    // The lookup lists of the pickers, read from the host's local database.
    framework::TADOIBQuery qryTipoEvento { "qryTipoEvento" };
    data::DataSource dtsTipoEvento { &qryTipoEvento };
    framework::TADOIBQuery qryTipoServico { "qryTipoServico" };
    data::DataSource dtsTipoServico { &qryTipoServico };
    framework::TADOIBQuery qryCliente { "qryCliente" };
    data::DataSource dtsCliente { &qryCliente };

private:
    // Quote numbers are kept in their stored form of this width.
    static constexpr int storedNumberWidth = 10;

    void buildDateGroup();
    void buildNumberGroup();
    void buildListGroup(ui::GroupBox& group, const char* caption, int left, int top, int tabOrder,
                        ui::RadioButton& todos, ui::RadioButton& lista, ui::SpeedButton& picker);
    void buildStatusGroup();
    void buildLookupQueries();
    void connectHandlers();
    void fillMessages();

    // One list criterion: its "Lista" button, its lookup list and its working list text.
    struct ListCriterion {
        ui::RadioButton& lista;
        data::DataSource& source;
        const char* keyField;
        const char* titleKey;
        const char* emptyTableKey;
        std::string& list;
    };
    ListCriterion cliente();
    ListCriterion servico();
    ListCriterion evento();
    void PesquisaCriterio(const ListCriterion& criterion);

    // The record the confirmation writes, and the unit variables of the dialog.
    module::TFiltro& Filtro;
    module::FilterUnitState& m_unit;
    bool& boPrimVez;
    std::string& stCliente;
    std::string& stServico;
    std::string& stEvento;
};

} // namespace pqv::filter
