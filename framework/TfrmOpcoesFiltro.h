#pragma once

#include "toolkit/ui/Button.h"
#include "toolkit/ui/Edit.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/GroupBox.h"
#include "toolkit/ui/Label.h"
#include "toolkit/ui/RadioButton.h"

#include <string>
#include <vector>

namespace pqv::framework {

// The dialog in which the user names a set of filter options to save, or chooses one to load. The saved
// sets stand as radio buttons in grbOpcoes ("rbtOpcao1" for the first), and choosing one puts its name in
// edtNome. btnOk confirms the name in edtNome: blank is refused; when saving, a name already saved is
// replaced only after the user agrees; when loading, the name must be one of the saved sets.
class TfrmOpcoesFiltro : public ui::Form {
public:
    enum class Purpose { Save, Load };

    TfrmOpcoesFiltro(Purpose purpose, std::vector<std::string> savedNames);

    // The name confirmed (blanks around it removed).
    const std::string& chosenName() const { return m_chosenName; }

    ui::GroupBox& grbOpcoes = create<ui::GroupBox>("grbOpcoes");
    ui::Label& lblNome = create<ui::Label>("lblNome");
    ui::Edit& edtNome = create<ui::Edit>("edtNome");
    ui::Button& btnOk = create<ui::Button>("btnOk");
    ui::Button& btnCancelar = create<ui::Button>("btnCancelar");

private:
    void btnOkClick();

    Purpose m_purpose;
    std::vector<std::string> m_savedNames;
    std::string m_chosenName;
};

} // namespace pqv::framework
