/*
 * Loads small shared libraries built for these tests and checks that ModuleLoader finds and calls
 * their IniProc routine, or throws a message naming what went wrong. The libraries are looked up
 * in the directory of the loader's default path, which the last test expects to be the directory
 * of the test program itself.
 */
#include "host/ModuleLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using pqv::host::ModuleLoader;

namespace {

std::filesystem::path beside(const char* file) {
    return ModuleLoader::defaultPath().parent_path() / file;
}

// The loader lives only inside the try block, so this tests construction alone; an empty result
// means that the library loaded.
std::string errorOf(const std::filesystem::path& path) {
    try {
        ModuleLoader loader(path);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

} // namespace

TEST(ModuleLoader, CallsTheExportedIniProc) {
    ::unsetenv("PQV_TEST_INIPROC_CALLS");
    ModuleLoader loader(beside("libpqv_test_module_ok.so"));
    loader.iniProc();
    loader.iniProc();
    ASSERT_NE(std::getenv("PQV_TEST_INIPROC_CALLS"), nullptr);
    // The test module counts from 0 when the variable is absent and adds one per call. Two calls
    // must leave "2"; a "3" would mean that loading had already run the routine.
    EXPECT_STREQ(std::getenv("PQV_TEST_INIPROC_CALLS"), "2");
}

TEST(ModuleLoader, MissingLibraryIsAClearError) {
    const std::string message = errorOf(beside("libnao_existe.so"));
    EXPECT_NE(message.find("Não foi possível carregar o módulo"), std::string::npos) << message;
    EXPECT_NE(message.find("libnao_existe.so"), std::string::npos) << message;
}

TEST(ModuleLoader, LibraryWithoutIniProcIsAClearError) {
    const std::string message = errorOf(beside("libpqv_test_module_without_entry.so"));
    EXPECT_NE(message.find("não exporta a rotina IniProc"), std::string::npos) << message;
}

TEST(ModuleLoader, DefaultPathIsBesideTheProgram) {
    EXPECT_EQ(ModuleLoader::defaultPath().filename(), "libpqv31400.so");
    // The test program's own file name serves as the marker for its directory, so renaming that
    // program breaks this check.
    EXPECT_TRUE(std::filesystem::exists(ModuleLoader::defaultPath().parent_path() / "host_core_tests"));
}
