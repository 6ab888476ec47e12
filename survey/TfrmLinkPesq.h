#pragma once

#include "toolkit/ui/Button.h"
#include "toolkit/ui/Edit.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/Label.h"
#include "toolkit/ui/QrCode.h"

#include <functional>
#include <string>

namespace pqv::survey {

// A link on which the customer answers the survey of one quote, as the server issued it.
struct SurveyLinkIssued {
    std::string url;
    // The last day the link works, "dd/mm/yyyy".
    std::string expiryDate;
};

// The dialog "Enviar pesquisa ao cliente": the link of one quote's survey (edtLink, to read or select),
// its QR code (qrcLink) and the day it expires (lblValidade). btnCopiar puts the link on the clipboard;
// btnNovoLink, after the user agrees, asks `issueNew` for a new link, which replaces the one shown (the
// server makes the earlier link stop working). btnFechar closes it, and so do Enter and Escape.
class TfrmLinkPesq : public ui::Form {
public:
    using Issuer = std::function<SurveyLinkIssued()>;

    TfrmLinkPesq(const std::string& quoteNumber, SurveyLinkIssued first, Issuer issueNew);
    ~TfrmLinkPesq() override;

    // The link shown now.
    const SurveyLinkIssued& link() const { return m_link; }

    ui::Label& lblOrcamento = create<ui::Label>("lblOrcamento");
    ui::Label& lblLink = create<ui::Label>("lblLink");
    ui::Edit& edtLink = create<ui::Edit>("edtLink");
    ui::QrCode& qrcLink = create<ui::QrCode>("qrcLink");
    ui::Label& lblValidade = create<ui::Label>("lblValidade");
    ui::Button& btnCopiar = create<ui::Button>("btnCopiar");
    ui::Button& btnNovoLink = create<ui::Button>("btnNovoLink");
    ui::Button& btnFechar = create<ui::Button>("btnFechar");

private:
    void show(SurveyLinkIssued link);
    void btnCopiarClick();
    void btnNovoLinkClick();

    SurveyLinkIssued m_link;
    Issuer m_issueNew;
};

} // namespace pqv::survey
