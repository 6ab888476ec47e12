/*
 * Builds a dialog from the purpose and the list of saved names, then checks the name on OK. A
 * radio button only copies its name into edtNome, so btnOkClick reads a single source whether the
 * name was picked or typed. The dialog stores and loads nothing itself: the accepted name waits in
 * m_chosenName for the caller.
 */
#include "framework/TfrmOpcoesFiltro.h"

#include "framework/FilterOptionStore.h"
#include "framework/detail/TextMatch.h"
#include "toolkit/ui/Dialogs.h"
#include "toolkit/ui/ModalResult.h"

#include <algorithm>
#include <stdexcept>

namespace pqv::framework {

TfrmOpcoesFiltro::TfrmOpcoesFiltro(Purpose purpose, std::vector<std::string> savedNames)
    : m_purpose(purpose)
    , m_savedNames(std::move(savedNames)) {
    setFormStyle(ui::FormStyle::Dialog);
    setCaption(purpose == Purpose::Save ? "Salvar opções" : "Carregar opções");

    grbOpcoes.setParent(this);
    grbOpcoes.setCaption("Opções salvas");
    // The running top places everything below the list. With three names it goes from 16 to 76, so
    // the group is 80 high, the label stands at 96, the edit at 112, the buttons at 144 and the
    // form is 208 high.
    int top = 16;
    for (std::size_t i = 0; i < m_savedNames.size(); ++i) {
        auto& button = create<ui::RadioButton>("rbtOpcao" + std::to_string(i + 1));
        button.setParent(&grbOpcoes);
        button.setCaption(m_savedNames[i]);
        button.setBounds({ 8, top, 280, 17 });
        // The index is captured by value because the loop variable is gone by the time of a click.
        button.onClick = [this, i](ui::Control&) {
            edtNome.setText(m_savedNames[i]);
        };
        top += 20;
    }
    grbOpcoes.setBounds({ 8, 8, 296, top + 4 });
    top += 20;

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
    btnOk.setBounds({ 148, top, 75, 25 });
    btnOk.onClick = [this](ui::Control&) {
        btnOkClick();
    };
    btnCancelar.setParent(this);
    btnCancelar.setCaption("&Cancelar");
    btnCancelar.setModalResult(ui::ModalResult::Cancel);
    btnCancelar.setBounds({ 228, top, 75, 25 });
    setBounds({ 0, 0, 320, top + 64 });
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
