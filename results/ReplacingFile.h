#pragma once

#include <filesystem>
#include <string>

namespace pqv::results {

// A file written under a temporary name beside its final one and put in its place whole (flushed to the
// disk, then renamed), so that the final name never holds a partial file. Not committed, the temporary
// file goes when the object does. Failures raise std::runtime_error with a Portuguese message naming the
// final file.
class ReplacingFile {
public:
    explicit ReplacingFile(std::filesystem::path target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    const std::filesystem::path& temporary() const { return m_temporary; }
    void commit();

    // "Não foi possível gravar o arquivo "PATH": REASON." for an errno value.
    [[noreturn]] static void fail(const std::filesystem::path& target, int error);

private:
    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    bool m_committed = false;
};

} // namespace pqv::results
