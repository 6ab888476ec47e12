/*
 * Exercises the host's local database against real files in the temporary directory. A demo file
 * is created, opened through DtmDBGeral and compared with the catalog that the server side
 * generates. The tests also tie the connection that LocalDatabase::hostDatabase() reports to the
 * lifetime of the DtmDBGeral object, and expect its constructor to throw when the file is absent
 * or is no database.
 */
#include "host/DtmDBGeral.h"

#include "appserver/demo/DemoCatalog.h"
#include "framework/LocalDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace pqv;

namespace {

// Building the path creates no file, which the missing-file test relies on. Declare it before the
// DtmDBGeral, so that the database object is destroyed first and the file removed afterwards.
struct TempFile {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("pqv-dtm-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db");
    ~TempFile() { std::filesystem::remove(path); }
};

std::size_t rowsOf(framework::LocalDatabase& database, const char* sql) {
    return database.select(sql, {}).rows.size();
}

} // namespace

TEST(DtmDBGeral, DemoFileHoldsTheServersBranchesClientsAndTypes) {
    TempFile file;
    host::DtmDBGeral::createDemo(file.path, appserver::DemoCatalog::defaultSeed);
    // Called without a seed, this has to yield the same catalog as the defaultSeed given to
    // createDemo, or the counts below would differ.
    const appserver::Catalog catalog = appserver::DemoCatalog::generate();
    host::DtmDBGeral dtm(file.path);
    EXPECT_EQ(framework::LocalDatabase::hostDatabase(), &dtm.adcGeral());
    EXPECT_EQ(rowsOf(dtm.adcGeral(), "SELECT CDFILIAL FROM FILIAL"), catalog.branches.size());
    EXPECT_EQ(rowsOf(dtm.adcGeral(), "SELECT CDCLIENTE FROM CLIENTE"), catalog.clients.size());
    EXPECT_EQ(rowsOf(dtm.adcGeral(), "SELECT CDTIPOEVENTO FROM TIPOEVENTO"), catalog.eventTypes.size());
    EXPECT_EQ(rowsOf(dtm.adcGeral(), "SELECT CDTPSERVEVEN FROM TIPOSERVEVEN"), catalog.serviceTypes.size());
    const auto first = dtm.adcGeral().select("SELECT CDFILIAL, NMFILIAL FROM FILIAL ORDER BY CDFILIAL", {});
    ASSERT_FALSE(first.rows.empty());
    // The query sorts by code, so this also expects the catalog's first branch to have the lowest
    // code.
    EXPECT_EQ(first.rows.front().at(0).text(), catalog.branches.front().code);
}

TEST(DtmDBGeral, ClearsTheHostConnectionWhenDestroyed) {
    TempFile file;
    host::DtmDBGeral::createDemo(file.path, 7);
    { host::DtmDBGeral dtm(file.path); }
    EXPECT_EQ(framework::LocalDatabase::hostDatabase(), nullptr);
}

TEST(DtmDBGeral, MissingOrForeignFileIsAClearError) {
    TempFile file;
    EXPECT_THROW(host::DtmDBGeral dtm(file.path), std::runtime_error);
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // next constructor opens the file.
    std::ofstream(file.path) << "not a database";
    EXPECT_ANY_THROW(host::DtmDBGeral dtm(file.path));
}
