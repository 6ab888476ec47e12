#pragma once

#include <filesystem>

namespace pqv::host {

// The screen module loaded into the host's process. Loading it runs the module's unit
// initialization; destroying the loader unloads it, which runs their finalization.
class ModuleLoader {
public:
    using EntryPoint = void (*)();

    // Loads the library and resolves its plain-named entry `IniProc`. Raises std::runtime_error with
    // a clear text when the library cannot be loaded or does not export the entry.
    explicit ModuleLoader(const std::filesystem::path& library);
    ~ModuleLoader();
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    // Calls IniProc: opens the screen.
    void iniProc() const { m_iniProc(); }
    const std::filesystem::path& path() const { return m_path; }

    // libpqv31400.so in the folder of the running program.
    static std::filesystem::path defaultPath();

private:
    std::filesystem::path m_path;
    void* m_handle = nullptr;
    EntryPoint m_iniProc = nullptr;
};

} // namespace pqv::host
