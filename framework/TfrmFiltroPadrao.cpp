/*
 * Builds a filter dialog's frame and command buttons, and moves its options list to and from a
 * per-operator store. Clicks and form events arrive through lambdas that call virtual handlers, so
 * a derived dialog's override takes part without rewiring. Saving writes m_options as it stands,
 * so a derived dialog fills it before calling the base handler; loading replaces it, and the
 * derived dialog reads it back afterwards. Both paths find their sets by operator and dialogKey().
 */
#include "framework/TfrmFiltroPadrao.h"

#include "framework/FilterOptionStore.h"
#include "framework/Morvane.h"
#include "framework/TfrmOpcoesFiltro.h"
#include "framework/detail/DialogScope.h"
#include "toolkit/data/Abort.h"
#include "toolkit/ui/Dialogs.h"
#include "toolkit/ui/ModalResult.h"

#include <stdexcept>

namespace pqv::framework {

TfrmFiltroPadrao::TfrmFiltroPadrao() {
    setFormStyle(ui::FormStyle::Dialog);
    setBounds({ 0, 0, 560, 320 });

    panComandos.setParent(this);
    panComandos.setAlign(ui::Align::Right);
    panComandos.setBounds({ 520, 0, 40, 320 });
    grbFiltroPadrao.setParent(this);
    grbFiltroPadrao.setAlign(ui::Align::Client);

    struct Command {
        ui::SpeedButton& button;
        const char* hint;
        const char* glyph;
        // Calling through a pointer to a virtual member still dispatches virtually, so the table's
        // base entries reach a derived dialog's overrides.
        void (TfrmFiltroPadrao::*handler)(ui::Control&);
    };
    const Command commands[] = {
        { sbtConfirma, "Confirmar", "confirmar", &TfrmFiltroPadrao::sbtConfirmaClick },
        { sbtCancel, "Cancelar", "cancelar", &TfrmFiltroPadrao::sbtCancelClick },
        { btfSaveOpc, "Salvar opções", "salvar", &TfrmFiltroPadrao::btfSaveOpcClick },
        { btfLoadOpc, "Carregar opções", "carregar", &TfrmFiltroPadrao::btfLoadOpcClick },
    };
    int top = 4;
    for (const Command& command : commands) {
        command.button.setParent(&panComandos);
        // Tab reaches the commands after the criteria.
        command.button.setTabFocus(true);
        command.button.setHint(command.hint);
        command.button.setGlyph(command.glyph);
        command.button.setBounds({ 4, top, 32, 32 });
        // 32 pixels of button plus a gap of 4: the tops are 4, 40, 76 and 112.
        top += 36;
        // Copied so that the lambda holds its own pointer: `command` refers to a local array that
        // is gone once the constructor returns.
        auto handler = command.handler;
        command.button.onClick = [this, handler](ui::Control& sender) {
            (this->*handler)(sender);
        };
    }

    // Enter confirms and Escape cancels, wherever the focus stands in the criteria.
    sbtConfirma.setDefault(true);
    sbtCancel.setCancel(true);
    grbFiltroPadrao.setTabOrder(0);

    onCreate = [this](ui::Form& sender) {
        FormCreate(sender);
    };
    onClose = [this](ui::Form& sender, ui::CloseAction& action) {
        FormClose(sender, action);
    };
}

TfrmFiltroPadrao::~TfrmFiltroPadrao() {
    // The components go while m_options and m_optionsFile still exist; members are destroyed only
    // after this body.
    destroyComponents();
}

FilterOptionStore TfrmFiltroPadrao::optionStore() const {
    return m_optionsFile.empty() ? FilterOptionStore::forOperator(Morvane::Operador())
                                 : FilterOptionStore(m_optionsFile);
}

std::string TfrmFiltroPadrao::dialogKey() const {
    // An unnamed dialog files its sets under its caption, so changing that caption hides the sets
    // saved before.
    return name().empty() ? caption() : name();
}

void TfrmFiltroPadrao::FormCreate(ui::Form&) {
    m_options.clear();
}

void TfrmFiltroPadrao::FormClose(ui::Form&, ui::CloseAction&) {}

void TfrmFiltroPadrao::sbtConfirmaClick(ui::Control&) {
    setModalResult(ui::ModalResult::Ok);
}

void TfrmFiltroPadrao::sbtCancelClick(ui::Control&) {
    setModalResult(ui::ModalResult::Cancel);
}

void TfrmFiltroPadrao::btfSaveOpcClick(ui::Control&) {
    FilterOptionStore store = optionStore();
    std::string setName;
    {
        detail::DialogScope<TfrmOpcoesFiltro> dialog("frmOpcoesFiltro", TfrmOpcoesFiltro::Purpose::Save,
                                                     store.setNames(Morvane::Operador(), dialogKey()));
        if (dialog->showModal() != ui::ModalResult::Ok)
            throw data::Abort();
        // Copied inside the block, because chosenName() refers to a member of the dialog.
        setName = dialog->chosenName();
    }
    store.save(Morvane::Operador(), dialogKey(), setName, m_options);
}

void TfrmFiltroPadrao::btfLoadOpcClick(ui::Control&) {
    FilterOptionStore store = optionStore();
    std::vector<std::string> names = store.setNames(Morvane::Operador(), dialogKey());
    if (names.empty()) {
        ui::messageDlg("Não há opções salvas.", ui::MessageKind::Information, { ui::MessageButton::Ok });
        throw data::Abort();
    }
    std::string setName;
    {
        detail::DialogScope<TfrmOpcoesFiltro> dialog("frmOpcoesFiltro", TfrmOpcoesFiltro::Purpose::Load,
                                                     std::move(names));
        if (dialog->showModal() != ui::ModalResult::Ok)
            throw data::Abort();
        setName = dialog->chosenName();
    }
    std::optional<FilterOptions> loaded = store.load(Morvane::Operador(), dialogKey(), setName);
    // The names were read before the dialog opened, so the chosen set can be missing by now.
    if (!loaded)
        throw std::runtime_error("As opções \"" + setName + "\" não estão mais no arquivo de opções.");
    // Reached only after a successful load; every earlier exit throws and leaves the current
    // options unchanged.
    m_options = std::move(*loaded);
}

} // namespace pqv::framework
