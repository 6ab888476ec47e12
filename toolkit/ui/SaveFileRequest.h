#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pqv::ui {

// A dialog that asks where to save a file. The name it proposes may be a bare name or a path, whose folder
// the dialog opens in. The file types are written as a description with their patterns in parentheses
// ("Pasta de trabalho do Excel (*.xlsx)"); selectedFilter is the one chosen at first. A name given without
// a suffix gets the chosen type's own ("xlsx" for "*.xlsx"), or defaultSuffix when the type has none of its
// own ("Todos os arquivos (*)"). A name that ends in the suffix of one of the types ("resultados.xlsx",
// in either case) is of that type, whichever type the list shows: the name decides, so that a file never
// holds another type than its name says. When the chosen file exists, the user is asked whether to replace it
// (askSaveFile in Dialogs.h) unless confirmOverwrite is off.
struct SaveFileRequest {
    std::string caption;
    std::string suggestedName;
    std::vector<std::string> filters;
    int selectedFilter = 0;
    std::string defaultSuffix;
    bool confirmOverwrite = true;
};

// What the user chose in the dialog: the file, with its suffix completed, and the index of the file type
// (the one its suffix names, if any).
struct SaveFileChoice {
    std::string path;
    int filter = 0;
};

// The suffix of a file type: "xlsx" for "Pasta de trabalho do Excel (*.xlsx)"; empty when its first pattern
// is not of the form "*.suffix" ("*", "*.*", "dados*").
std::string filterSuffix(std::string_view filter);
// The description of a file type: "Pasta de trabalho do Excel" for "Pasta de trabalho do Excel (*.xlsx)".
std::string filterDescription(std::string_view filter);
// The suffix a save dialog adds to a name given without one, for the chosen type of the request.
std::string suffixFor(const SaveFileRequest& request, int filter);
// The path as a save dialog returns it: with that suffix added when its file name has none.
std::string withDefaultSuffix(const SaveFileRequest& request, std::string path, int filter);
// The first type with a pattern "*.suffix" of the suffix the file name ends in (letters in either case),
// or nothing.
std::optional<int> filterOfName(const SaveFileRequest& request, std::string_view path);
// What a save dialog answers for the name given and the type chosen in it: a name ending in a type's
// suffix is of that type; any other name gets the chosen type's suffix when it has none (withDefaultSuffix).
SaveFileChoice completedChoice(const SaveFileRequest& request, std::string path, int filter);

} // namespace pqv::ui
