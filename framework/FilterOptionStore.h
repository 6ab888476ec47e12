#pragma once

#include "framework/FilterOptions.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pqv::framework {

// Named sets of filter options, kept per user and per dialog in one text file:
//
//   # comment lines start with "#" or ";"
//   [OPER01|frmFiltroPesqSatisf|Clientes do mês]
//   stCliente=0001,0002
//   stEvento=01
//
// A section "[user|dialog|set name]" starts a set; each following "name=value" line is one option of it.
// In values a backslash is written "\\", a line break "\n" and a carriage return "\r". User, dialog and
// set names may not hold "|", "[", "]" or line breaks. The file is UTF-8; saving rewrites it through a
// temporary file that is flushed to the disk and then renamed over the old file, so that a failed save or
// a crash leaves the old file whole.
//
// Each operator has a file of his own (forOperator): operatorPath() puts the operator's code into the
// name of defaultPath() ("opcoes-filtro.OPER01.ini"). Such a store refuses, with a clear error, a file
// holding sets of another operator, as it refuses a damaged one; nothing is written over either.
//
// defaultPath() is $XDG_CONFIG_HOME/pqv31400/opcoes-filtro.ini, else
// $HOME/.config/pqv31400/opcoes-filtro.ini; setDefaultPath() changes it for the whole process (the host's
// settings, tests).
class FilterOptionStore {
public:
    explicit FilterOptionStore(std::string path = defaultPath());
    // The store of the operator's own file. Raises std::invalid_argument for a code that cannot be part
    // of a file name (anything but letters, digits, "-" and "_").
    static FilterOptionStore forOperator(std::string_view operatorCode);

    static std::string defaultPath();
    static void setDefaultPath(std::string path);
    static std::string operatorPath(std::string_view operatorCode);

    const std::string& path() const { return m_path; }

    // The names of the user's sets of the dialog, in the order they were first saved.
    std::vector<std::string> setNames(std::string_view user, std::string_view dialog) const;
    // The set, or nothing when there is none of that name.
    std::optional<FilterOptions> load(std::string_view user, std::string_view dialog,
                                      std::string_view setName) const;
    // Stores the set under its name, replacing a set of the same name. Raises std::invalid_argument for a
    // name that the file cannot hold and std::runtime_error when the file cannot be written.
    void save(std::string_view user, std::string_view dialog, std::string_view setName,
              const FilterOptions& options);

    // Raises std::invalid_argument (Portuguese text) unless the name can be a set name.
    static void checkSetName(std::string_view setName);

private:
    struct Section {
        std::string user;
        std::string dialog;
        std::string name;
        FilterOptions options;
    };
    std::vector<Section> read() const;
    void write(const std::vector<Section>& sections) const;

    std::string m_path;
    std::string m_owner; // the operator whose file this is; empty: a file shared by several
};

} // namespace pqv::framework
