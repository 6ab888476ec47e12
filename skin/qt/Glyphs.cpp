/*
 * Finds toolbar and navigator icons among the PNG files in the program's resources. A button's own
 * glyph name is tried first, then the table that maps command names to icon names; navigator
 * buttons use their name in lower case after "nav-". When nothing is found, the result is a null
 * icon.
 */
#include "skin/qt/Glyphs.h"

#include "skin/qt/Texts.h"

#include "toolkit/ui/Component.h"
#include "toolkit/ui/SpeedButton.h"

#include <QFile>

#include <array>
#include <utility>

namespace pqv::skin {

namespace {

// The commands of the screen's toolbars and the icons that show them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 21> iconsOfCommands { {
    { "sbtFiltro", "filter" },
    { "sbtFecharPesq", "survey-close" },
    { "sbtCanFechaPesq", "survey-reopen" },
    { "sbtApagarAval", "erase" },
    { "sbtImprimir", "print" },
    { "sbtAjuda", "help" },
    { "sbtFechar", "exit" },
    { "sbtAlterar", "edit" },
    { "sbtProcurar", "search" },
    { "sbtVerificar", "refresh" },
    { "sbtConfirmar", "confirm" },
    { "sbtConfirma", "confirm" },
    { "sbtCancelar", "cancel" },
    { "sbtCancel", "cancel" },
    { "sbtIncluir", "insert" },
    { "sbtExcluir", "delete" },
    { "btnFilial", "lookup" },
    { "btnPesquisa", "lookup" },
    { "btfSaveOpc", "options-save" },
    { "btfLoadOpc", "options-load" },
    { "sbtExportar", "export" },
} };

} // namespace

QIcon Glyphs::icon(std::string_view name) {
    if (name.empty())
        return {};
    const QString path = QStringLiteral(":/pqv/icons/") + toQString(name) + QStringLiteral(".png");
    // A QIcon made from a missing file need not be null, and forButton relies on isNull to go on
    // to the table.
    if (!QFile::exists(path))
        return {};
    return QIcon(path);
}

QIcon Glyphs::forButton(const ui::SpeedButton& button) {
    if (QIcon own = icon(button.glyph()); !own.isNull())
        return own;
    // Names are compared with sameName, and the first match decides, even if its file is missing.
    for (const auto& [command, name] : iconsOfCommands) {
        if (ui::sameName(command, button.name()))
            return icon(name);
    }
    return {};
}

QIcon Glyphs::forNavigator(ui::NavigateButton button) {
    return icon("nav-" + [&] {
        std::string name = ui::navigateButtonName(button);
        for (char& ch : name)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return name;
    }());
}

} // namespace pqv::skin
