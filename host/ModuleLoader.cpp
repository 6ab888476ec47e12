/*
 * Loads a shared library, finds its IniProc entry once and keeps the handle until the loader is
 * destroyed. An object that was constructed therefore has an entry to call.
 */
#include "host/ModuleLoader.h"

#include <dlfcn.h>
#include <stdexcept>
#include <string>

namespace pqv::host {

ModuleLoader::ModuleLoader(const std::filesystem::path& library)
    : m_path(library) {
    // A path with no folder would make the loader search the system paths; always name the file.
    const std::filesystem::path file =
        library.has_parent_path() ? library : std::filesystem::absolute(library);
    // RTLD_NOW makes unresolved functions fail here instead of during a later call; RTLD_LOCAL
    // keeps the symbols private, so several modules can each export IniProc.
    m_handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* reason = ::dlerror();
        throw std::runtime_error("Não foi possível carregar o módulo " + file.string() + ": " +
                                 (reason ? reason : "erro desconhecido") + ".");
    }
    ::dlerror();
    void* symbol = ::dlsym(m_handle, "IniProc");
    // The destructor does not run when a constructor throws, so the handle is closed here.
    if (!symbol) {
        ::dlclose(m_handle);
        m_handle = nullptr;
        throw std::runtime_error("O módulo " + file.string() + " não exporta a rotina IniProc.");
    }
    m_iniProc = reinterpret_cast<EntryPoint>(symbol);
}

ModuleLoader::~ModuleLoader() {
    if (m_handle)
        ::dlclose(m_handle);
}

std::filesystem::path ModuleLoader::defaultPath() {
    std::error_code error;
    // If the link cannot be read, the current folder is used.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    const auto folder = error ? std::filesystem::current_path() : self.parent_path();
    return folder / "libpqv31400.so";
}

} // namespace pqv::host
