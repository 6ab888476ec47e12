#include "framework/TfrmOpcoesFiltro.h"

#include "framework/FilterOptionStore.h"
#include "framework/detail/TextMatch.h"
#include "toolkit/data/Windows1252.h"
#include "toolkit/ui/Dialogs.h"
#include "toolkit/ui/GridColumn.h"
#include "toolkit/ui/ModalResult.h"

#include <algorithm>
#include <stdexcept>

namespace pqv::framework {

TfrmOpcoesFiltro::TfrmOpcoesFiltro(Purpose purpose, std::vector<std::string> savedNames)
    : m_purpose(purpose)
    , m_savedNames(std::move(savedNames)) {
    setFormStyle(ui::FormStyle::Dialog);
    setCaption(purpose == Purpose::Save ? "Salvar opções" : "Carregar opções");

    // The list shows each name as the screen can write it; the name chosen is the saved one.
    std::vector<std::string> shown;
    std::size_t longest = 1;
    for (const std::string& saved : m_savedNames) {
        std::size_t replaced = 0;
        shown.push_back(data::Windows1252::replaceUnencodable(saved, replaced));
        longest = std::max(longest, data::Windows1252::characterCount(shown.back()));
    }
    data::Field& name = m_names.addField("NMOPCAO", data::FieldType::Text, static_cast<int>(longest));
    name.setDisplayLabel("Nome");
    m_names.createDataSet();
    for (const std::string& text : shown) {
        m_names.append();
        name.setAsString(text);
        m_names.post();
    }
    m_names.first();
    m_names.setReadOnly(true);

    lblOpcoes.setParent(this);
    lblOpcoes.setCaption("&Opções salvas");
    lblOpcoes.setFocusControl(&dbgOpcoes);
    lblOpcoes.setBounds({ 8, 8, 296, 13 });
    dbgOpcoes.setParent(this);
    dbgOpcoes.setBounds({ 8, 24, 296, 140 });
    dbgOpcoes.setDataSource(&m_namesSource);
    dbgOpcoes.setReadOnly(true);
    dbgOpcoes.setOption(ui::GridOption::Editing, false);
    dbgOpcoes.setOption(ui::GridOption::RowSelect, true);
    dbgOpcoes.setOption(ui::GridOption::AlwaysShowSelection, true);
    dbgOpcoes.setOption(ui::GridOption::Titles, false);
    dbgOpcoes.setOption(ui::GridOption::Indicator, false);
    dbgOpcoes.addColumn("NMOPCAO").setWidth(270);
    dbgOpcoes.setEnabled(!m_savedNames.empty());
    // Going into the list, or to another row of it, chooses that row's set; a double-click confirms it.
    dbgOpcoes.onEnter = [this](ui::Control&) {
        takeListedName();
    };
    m_names.afterScroll = [this](data::DataSet&) {
        takeListedName();
    };
    dbgOpcoes.onDblClick = [this](ui::Control&) {
        btnOkClick();
    };
    int top = 172;

    lblNome.setParent(this);
    lblNome.setCaption("&Nome");
    lblNome.setFocusControl(&edtNome);
    lblNome.setBounds({ 8, top, 296, 13 });
    edtNome.setParent(this);
    edtNome.setBounds({ 8, top + 16, 296, 21 });
    edtNome.setReadOnly(purpose == Purpose::Load);
    top += 48;

    btnOk.setParent(this);
    btnOk.setCaption("&OK");
    btnOk.setDefault(true);
    btnOk.setBounds({ 148, top, 75, 25 });
    btnOk.onClick = [this](ui::Control&) {
        btnOkClick();
    };
    btnCancelar.setParent(this);
    btnCancelar.setCaption("&Cancelar");
    btnCancelar.setModalResult(ui::ModalResult::Cancel);
    btnCancelar.setCancel(true);
    btnCancelar.setBounds({ 228, top, 75, 25 });
    // The frame is counted in the bounds (16 x 39): 8 pixels stay around the controls.
    setBounds({ 0, 0, 328, top + 72 });

    // To load, the list is where the user chooses: it comes first, with its first set chosen. To save,
    // the name is typed first.
    if (purpose == Purpose::Load) {
        dbgOpcoes.setTabOrder(0);
        takeListedName();
    } else {
        lblNome.setTabOrder(0);
        edtNome.setTabOrder(1);
    }
}

TfrmOpcoesFiltro::~TfrmOpcoesFiltro() {
    m_names.afterScroll = nullptr;
    // The list refers to the names and their source, which are members: it goes first.
    destroyComponents();
}

void TfrmOpcoesFiltro::takeListedName() {
    if (!m_names.active() || m_names.isEmpty())
        return;
    const auto row = static_cast<std::size_t>(m_names.recNo() - 1);
    if (row < m_savedNames.size())
        edtNome.setText(m_savedNames[row]);
}

void TfrmOpcoesFiltro::btnOkClick() {
    const std::string typed = edtNome.text();
    std::string name(detail::trimBlanks(typed));
    try {
        FilterOptionStore::checkSetName(name);
    } catch (const std::invalid_argument& error) {
        ui::messageDlg(error.what(), ui::MessageKind::Error, { ui::MessageButton::Ok });
        return;
    }
    // The comparison is exact after trimming: " Vendas " finds "Vendas", but "vendas" does not.
    const bool saved = std::find(m_savedNames.begin(), m_savedNames.end(), name) != m_savedNames.end();
    if (m_purpose == Purpose::Load && !saved) {
        ui::messageDlg("Não há opções salvas com o nome \"" + name + "\".", ui::MessageKind::Error,
                       { ui::MessageButton::Ok });
        return;
    }
    // The question is asked only for a name already in the list; any answer but Yes keeps the
    // dialog open with no name chosen.
    if (m_purpose == Purpose::Save && saved &&
        ui::messageDlg("Substituir as opções \"" + name + "\"?", ui::MessageKind::Confirmation,
                       { ui::MessageButton::Yes, ui::MessageButton::No }) != ui::ModalResult::Yes)
        return;
    m_chosenName = std::move(name);
    setModalResult(ui::ModalResult::Ok);
}

} // namespace pqv::framework
