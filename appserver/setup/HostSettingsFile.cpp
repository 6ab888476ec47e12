/*
 * Holds a settings file in memory as raw lines, so a change touches only the lines of the setting
 * concerned. The constructor loads them, value() and set() find settings through nameOf(), and
 * nothing reaches the disk before save(). That writes the whole text to a temporary file and
 * renames it over the target, so a reader sees either the old content or the new.
 */
#include "appserver/setup/HostSettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace pqv::appserver {

std::string trimmedSetting(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

namespace {

// The name of a "name = value" line, or nothing for comments and other lines.
std::optional<std::string> nameOf(const std::string& line) {
    const std::string text = trimmedSetting(line);
    if (text.empty() || text.front() == '#')
        return std::nullopt;
    const auto equals = text.find('=');
    if (equals == std::string::npos)
        return std::nullopt;
    // Only the first '=' separates, so "a = b=c" has the name "a" and the value "b=c".
    return trimmedSetting(text.substr(0, equals));
}

} // namespace

HostSettingsFile::HostSettingsFile(std::filesystem::path path)
    : m_path(std::move(path)) {
    std::ifstream file(m_path);
    if (!file) {
        // An unreadable file must not pass for an empty one, or a later save() would replace its
        // settings.
        if (std::filesystem::exists(m_path))
            throw std::runtime_error("Não foi possível ler o arquivo de configuração do host " +
                                     m_path.string());
        return;
    }
    for (std::string line; std::getline(file, line);)
        m_lines.push_back(line);
}

std::optional<std::string> HostSettingsFile::value(const std::string& name) const {
    // Later lines overwrite earlier ones, so the last duplicate wins.
    std::optional<std::string> found;
    for (const auto& line : m_lines)
        if (nameOf(line) == name)
            found = trimmedSetting(line.substr(line.find('=') + 1));
    return found;
}

void HostSettingsFile::set(const std::string& name, const std::string& value) {
    bool replaced = false;
    for (auto it = m_lines.begin(); it != m_lines.end();) {
        if (nameOf(*it) != name) {
            ++it;
        } else if (!replaced) {
            *it++ = name + " = " + value;
            replaced = true;
        } else {
            // A duplicate left further down would win in value() over the line just replaced.
            it = m_lines.erase(it);
        }
    }
    if (!replaced)
        m_lines.push_back(name + " = " + value);
}

void HostSettingsFile::save() const {
    std::string text;
    for (const auto& line : m_lines)
        text += line + "\n";
    // A bare file name has an empty parent path, which stands for the current folder.
    const auto folder = m_path.has_parent_path() ? m_path.parent_path() : std::filesystem::path(".");
    std::filesystem::create_directories(folder);
    std::string name = ".";
    name += m_path.filename().string();
    name += ".XXXXXX";
    std::string temporary = (folder / name).string();
    const int fd = ::mkstemp(temporary.data()); // created with mode 0600
    if (fd < 0)
        throw std::runtime_error("Não foi possível gravar o arquivo de configuração do host em " +
                                 folder.string() + ": " + std::strerror(errno));
    bool written = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    // write() may take only part of the text, so each round continues at done.
    for (std::size_t done = 0; written && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        written = n > 0;
        done += written ? static_cast<std::size_t>(n) : 0;
    }
    // The data must be on disk before the rename makes it the settings file.
    written = written && ::fsync(fd) == 0;
    // close() comes first in the condition so that it also runs after a failed write.
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.c_str(), m_path.c_str()) != 0) {
        // Copied now because unlink() may change errno.
        const std::string reason = std::strerror(errno);
        ::unlink(temporary.c_str());
        throw std::runtime_error("Não foi possível gravar o arquivo de configuração do host " +
                                 m_path.string() + ": " + reason);
    }
}

} // namespace pqv::appserver
