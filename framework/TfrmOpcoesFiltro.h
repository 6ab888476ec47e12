#pragma once

#include "toolkit/data/DataSet.h"
#include "toolkit/data/DataSource.h"
#include "toolkit/ui/Button.h"
#include "toolkit/ui/DBGrid.h"
#include "toolkit/ui/Edit.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/Label.h"

#include <string>
#include <vector>

namespace pqv::framework {

// The dialog in which the user names a set of filter options to save, or chooses one to load. The saved
// sets are the rows of the list dbgOpcoes (lblOpcoes "Opções salvas" above it): the row the user goes to,
// by a click anywhere on it or with the arrows, puts its name in edtNome, and a double-click on a row
// confirms it. btnOk (Enter) confirms the name in edtNome: blank is refused; when saving, a name already
// saved is replaced only after the user agrees; when loading, the name must be one of the saved sets.
// btnCancelar (Escape) cancels. To load, the list has the focus and its first set is chosen at opening.
class TfrmOpcoesFiltro : public ui::Form {
public:
    enum class Purpose { Save, Load };

    TfrmOpcoesFiltro(Purpose purpose, std::vector<std::string> savedNames);
    ~TfrmOpcoesFiltro() override;

    // The name confirmed (blanks around it removed).
    const std::string& chosenName() const { return m_chosenName; }

    ui::Label& lblOpcoes = create<ui::Label>("lblOpcoes");
    ui::DBGrid& dbgOpcoes = create<ui::DBGrid>("dbgOpcoes");
    ui::Label& lblNome = create<ui::Label>("lblNome");
    ui::Edit& edtNome = create<ui::Edit>("edtNome");
    ui::Button& btnOk = create<ui::Button>("btnOk");
    ui::Button& btnCancelar = create<ui::Button>("btnCancelar");

private:
    void btnOkClick();
    // The name of the list's current row into the name box.
    void takeListedName();

    Purpose m_purpose;
    std::vector<std::string> m_savedNames;
    std::string m_chosenName;
    data::DataSet m_names { "cdsOpcoes" };
    data::DataSource m_namesSource { &m_names };
};

} // namespace pqv::framework
