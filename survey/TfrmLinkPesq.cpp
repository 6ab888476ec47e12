#include "survey/TfrmLinkPesq.h"

#include "toolkit/ui/Application.h"
#include "toolkit/ui/Backend.h"
#include "toolkit/ui/Dialogs.h"
#include "toolkit/ui/ModalResult.h"

namespace pqv::survey {

TfrmLinkPesq::TfrmLinkPesq(const std::string& quoteNumber, SurveyLinkIssued first, Issuer issueNew)
    : m_issueNew(std::move(issueNew)) {
    setFormStyle(ui::FormStyle::Dialog);
    setCaption("Enviar pesquisa ao cliente");

    lblOrcamento.setParent(this);
    lblOrcamento.setCaption("Pesquisa do orçamento " + quoteNumber);
    lblOrcamento.setBounds({ 8, 8, 584, 13 });
    lblLink.setParent(this);
    lblLink.setCaption("&Link");
    lblLink.setFocusControl(&edtLink);
    lblLink.setBounds({ 8, 30, 584, 13 });
    edtLink.setParent(this);
    edtLink.setReadOnly(true);
    edtLink.setBounds({ 8, 46, 584, 21 });

    // The code is square; the skin keeps its quiet zone inside these bounds.
    qrcLink.setParent(this);
    qrcLink.setBounds({ 200, 76, 200, 200 });
    lblValidade.setParent(this);
    lblValidade.setBounds({ 8, 284, 584, 13 });

    const int top = 308;
    btnCopiar.setParent(this);
    btnCopiar.setCaption("&Copiar link");
    btnCopiar.setBounds({ 8, top, 100, 25 });
    btnCopiar.onClick = [this](ui::Control&) {
        btnCopiarClick();
    };
    btnNovoLink.setParent(this);
    btnNovoLink.setCaption("&Gerar novo link");
    btnNovoLink.setBounds({ 116, top, 110, 25 });
    btnNovoLink.onClick = [this](ui::Control&) {
        btnNovoLinkClick();
    };
    btnFechar.setParent(this);
    btnFechar.setCaption("&Fechar");
    btnFechar.setModalResult(ui::ModalResult::Ok);
    btnFechar.setDefault(true);
    btnFechar.setCancel(true);
    btnFechar.setBounds({ 517, top, 75, 25 });
    // The frame is counted in the bounds (16 x 39): 8 pixels stay around the controls.
    setBounds({ 0, 0, 616, top + 72 });

    // Enter at opening closes: the focus starts on the closing button.
    btnFechar.setTabOrder(0);
    btnCopiar.setTabOrder(1);
    btnNovoLink.setTabOrder(2);
    edtLink.setTabOrder(3);
    show(std::move(first));
}

TfrmLinkPesq::~TfrmLinkPesq() {
    destroyComponents();
}

void TfrmLinkPesq::show(SurveyLinkIssued link) {
    m_link = std::move(link);
    edtLink.setText(m_link.url);
    // The link is read from its start.
    edtLink.select(0, 0);
    qrcLink.setText(m_link.url);
    lblValidade.setCaption("Válido até " + m_link.expiryDate);
}

void TfrmLinkPesq::btnCopiarClick() {
    if (ui::Application* app = ui::Application::current())
        app->backend().setClipboardText(m_link.url);
    // Enter then closes, as at opening.
    btnFechar.setFocus();
}

void TfrmLinkPesq::btnNovoLinkClick() {
    if (ui::messageDlg("O link atual deixará de funcionar. Gerar um novo link?",
                       ui::MessageKind::Confirmation,
                       { ui::MessageButton::Yes, ui::MessageButton::No }) != ui::ModalResult::Yes)
        return;
    // A refusal raises before anything changes: the link shown still works.
    show(m_issueNew());
    btnFechar.setFocus();
}

} // namespace pqv::survey
