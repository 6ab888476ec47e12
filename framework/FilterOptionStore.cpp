/*
 * Keeps named option sets in a text file and holds none of them in memory: each query parses the
 * file anew, and save reads all sections, replaces or appends one, and writes the whole file back.
 * Because save reads first, a file that read() refuses raises before write() is reached. Header
 * parts are checked for delimiters, while option values are escaped so that each stays on one
 * line.
 */
#include "framework/FilterOptionStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace pqv::framework {

namespace {

// The process-wide override behind defaultPath(); empty means none is set. As a function's static
// it is built on first use, whatever the order of other static objects.
std::string& configuredPath() {
    static std::string path;
    return path;
}

bool holdsForbidden(std::string_view name) {
    return name.find_first_of("|[]\r\n") != std::string_view::npos;
}

void checkKeyPart(std::string_view part, const char* what) {
    if (holdsForbidden(part))
        throw std::invalid_argument(std::string("O ") + what + " \"" + std::string(part) +
                                    "\" não pode ter \"|\", \"[\", \"]\" nem quebra de linha.");
}

// The backslash is doubled so that the text stays unambiguous: a value holding a backslash and the
// letter n is written as two backslashes and n, and does not read back as a line break.
std::string escape(std::string_view value) {
    std::string result;
    for (char ch : value) {
        switch (ch) {
        case '\\':
            result += "\\\\";
            break;
        case '\n':
            result += "\\n";
            break;
        case '\r':
            result += "\\r";
            break;
        default:
            result += ch;
        }
    }
    return result;
}

std::string unescape(std::string_view value) {
    std::string result;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash takes the next character with it, and one before a character other than n or
        // r yields that character. A lone backslash at the end is kept as it is.
        if (value[i] == '\\' && i + 1 < value.size()) {
            char next = value[++i];
            result += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
            continue;
        }
        result += value[i];
    }
    return result;
}

// Plain ASCII ranges, independent of the locale. Neither "/" nor "." passes, so an operator code
// cannot lead to another folder.
bool fileNameCharacter(char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' ||
           ch == '_';
}

// Flushes the file's contents to the disk, so that a rename over the old file never leaves a file whose
// data did not reach the disk.
bool syncFile(const std::filesystem::path& file) {
    // The output stream offers no descriptor, so the file is opened again by name; fsync flushes
    // the file's data whichever descriptor wrote it.
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    int result;
    // A signal can interrupt fsync before it finishes; only that case is tried again.
    do
        result = ::fsync(descriptor);
    while (result != 0 && errno == EINTR);
    ::close(descriptor);
    return result == 0;
}

} // namespace

FilterOptionStore::FilterOptionStore(std::string path)
    : m_path(std::move(path)) {}

FilterOptionStore FilterOptionStore::forOperator(std::string_view operatorCode) {
    FilterOptionStore store(operatorPath(operatorCode));
    store.m_owner = std::string(operatorCode);
    return store;
}

std::string FilterOptionStore::operatorPath(std::string_view operatorCode) {
    // The empty code needs its own test, since all_of is true for an empty range.
    if (operatorCode.empty() || !std::all_of(operatorCode.begin(), operatorCode.end(), fileNameCharacter))
        throw std::invalid_argument("O código do operador \"" + std::string(operatorCode) +
                                    "\" não pode fazer parte do nome do arquivo de opções.");
    std::filesystem::path path(defaultPath());
    // For "opcoes-filtro.ini" and OPER01 the stem is "opcoes-filtro" and the extension ".ini",
    // which gives "opcoes-filtro.OPER01.ini" in the same folder.
    std::string name = path.stem().string() + "." + std::string(operatorCode) + path.extension().string();
    return (path.parent_path() / name).string();
}

std::string FilterOptionStore::defaultPath() {
    if (!configuredPath().empty())
        return configuredPath();
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg)
        return std::string(xdg) + "/pqv31400/opcoes-filtro.ini";
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::string(home) + "/.config/pqv31400/opcoes-filtro.ini";
    return "opcoes-filtro.ini";
}

void FilterOptionStore::setDefaultPath(std::string path) {
    configuredPath() = std::move(path);
}

void FilterOptionStore::checkSetName(std::string_view setName) {
    if (setName.find_first_not_of(" \t") == std::string_view::npos)
        throw std::invalid_argument("Informe o nome das opções.");
    if (holdsForbidden(setName))
        throw std::invalid_argument(
            "O nome das opções não pode ter \"|\", \"[\", \"]\" nem quebra de linha.");
}

std::vector<FilterOptionStore::Section> FilterOptionStore::read() const {
    std::vector<Section> sections;
    std::ifstream file(m_path);
    if (!file)
        return sections; // nothing saved yet
    std::string line;
    int number = 0;
    auto invalid = [&]() {
        throw std::runtime_error("O arquivo de opções \"" + m_path + "\" tem uma linha inválida (linha " +
                                 std::to_string(number) + ").");
    };
    while (std::getline(file, line)) {
        ++number;
        // Accepts files with CRLF line ends. No value loses a character by this, because escape()
        // writes a carriage return as a backslash and r.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        if (line[0] == '[') {
            // A line of just "[" fails here too, so the key below is cut from at least two
            // characters and size() - 2 cannot wrap.
            if (line.back() != ']')
                invalid();
            std::string_view key(line);
            key = key.substr(1, key.size() - 2);
            auto first = key.find('|');
            // Exactly two bars are required. In "OPER01|d|x" first is 6 and second is 8, so the
            // parts are "OPER01", "d" and "x"; with no first bar, second is npos as well and one
            // test covers both.
            auto second = first == std::string_view::npos ? first : key.find('|', first + 1);
            if (second == std::string_view::npos || key.find('|', second + 1) != std::string_view::npos)
                invalid();
            // Applies only to stores made by forOperator; a store built from a path alone has no
            // owner and accepts sections of several users.
            if (!m_owner.empty() && key.substr(0, first) != m_owner)
                throw std::runtime_error("O arquivo de opções \"" + m_path + "\" não é do operador " +
                                         m_owner + " (linha " + std::to_string(number) + ").");
            sections.push_back({ std::string(key.substr(0, first)),
                                 std::string(key.substr(first + 1, second - first - 1)),
                                 std::string(key.substr(second + 1)),
                                 {} });
            continue;
        }
        // The first "=" splits the line, so a value may hold more of them: "a=b=c" is the option
        // "a" with "b=c". An option line before any header has no set to go to and is invalid.
        auto equals = line.find('=');
        if (sections.empty() || equals == std::string::npos || equals == 0)
            invalid();
        sections.back().options.setValue(line.substr(0, equals),
                                         unescape(std::string_view(line).substr(equals + 1)));
    }
    return sections;
}

void FilterOptionStore::write(const std::vector<Section>& sections) const {
    namespace fs = std::filesystem;
    const fs::path target(m_path);
    std::error_code error;
    // A failure to create the folder is not tested here; it shows up below when the temporary file
    // cannot be opened.
    if (target.has_parent_path())
        fs::create_directories(target.parent_path(), error);
    // Kept beside the target so that the rename stays within one file system; the process id
    // separates the temporary files of different processes.
    const fs::path temporary = target.string() + ".tmp" + std::to_string(getpid());
    {
        std::ofstream file(temporary, std::ios::trunc);
        file << "# Opções de filtro salvas: [usuário|diálogo|nome], depois nome=valor.\n";
        for (const Section& section : sections) {
            // The header is written even for a set without options, so load() later finds the set
            // and returns empty options instead of nothing.
            file << '[' << section.user << '|' << section.dialog << '|' << section.name << "]\n";
            for (const auto& [name, value] : section.options.entries())
                file << name << '=' << escape(value) << '\n';
        }
        file.flush();
        // Closing before the test lets errors from the last buffered write show in the stream
        // state. The sync must come before the rename, or the new name could point to data not yet
        // on the disk.
        file.close();
        if (!file || !syncFile(temporary)) {
            fs::remove(temporary, error);
            throw std::runtime_error("Não foi possível gravar o arquivo de opções \"" + m_path + "\".");
        }
    }
    fs::rename(temporary, target, error);
    if (error) {
        fs::remove(temporary, error);
        throw std::runtime_error("Não foi possível gravar o arquivo de opções \"" + m_path + "\".");
    }
}

std::vector<std::string> FilterOptionStore::setNames(std::string_view user, std::string_view dialog) const {
    std::vector<std::string> names;
    for (const Section& section : read()) {
        if (section.user == user && section.dialog == dialog)
            names.push_back(section.name);
    }
    return names;
}

std::optional<FilterOptions> FilterOptionStore::load(std::string_view user, std::string_view dialog,
                                                     std::string_view setName) const {
    for (Section& section : read()) {
        // read() returned a vector of its own for this call, so the options can be moved out of
        // it.
        if (section.user == user && section.dialog == dialog && section.name == setName)
            return std::move(section.options);
    }
    return std::nullopt;
}

void FilterOptionStore::save(std::string_view user, std::string_view dialog, std::string_view setName,
                             const FilterOptions& options) {
    checkKeyPart(user, "usuário");
    checkKeyPart(dialog, "diálogo");
    checkSetName(setName);
    std::vector<Section> sections = read();
    bool replaced = false;
    // The loop does not stop at the first match: if the file holds the same key twice, both
    // sections get the new options. A replaced set keeps its place, a new one goes to the end.
    for (Section& section : sections) {
        if (section.user == user && section.dialog == dialog && section.name == setName) {
            section.options = options;
            replaced = true;
        }
    }
    if (!replaced)
        sections.push_back({ std::string(user), std::string(dialog), std::string(setName), options });
    write(sections);
}

} // namespace pqv::framework
