/*
 * Pins down what a store's schema check reports, for SQLite and PostgreSQL alike. A whole schema
 * must pass in silence, even without rows, while missing tables or columns must give an exact
 * Portuguese message. The damage is done through a second connection, and the check then runs on
 * the store object that was already open.
 */
#include "appserver/store/StoreError.h"
#include "appserver/tests/support/SchemaFixtures.h"
#include "appserver/tests/support/ServiceTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace pqv::appserver::testing {
namespace {

class SchemaCheckTest : public ::testing::TestWithParam<TestStore::Kind> {};

TEST_P(SchemaCheckTest, StoreWithItsSchemaPassesEvenWhenEmpty) {
    TestStore testStore(GetParam(), 1);
    EXPECT_NO_THROW(testStore.store().checkSchema());
}

TEST_P(SchemaCheckTest, MissingTableOrColumnFailsTheCheckNamingWhatIsMissing) {
    // The messages list missing tables before missing columns and switch between singular and
    // plural. The second case drops RESPINSAUD first yet expects OPERADOR first, so the order does
    // not follow the damage.
    const struct {
        const char* damage;
        const char* named;
    } cases[] = {
        { "DROP TABLE RESPINSAUD", "falta a tabela RESPINSAUD" },
        { "DROP TABLE RESPINSAUD; DROP TABLE OPERADOR", "faltam as tabelas OPERADOR e RESPINSAUD" },
        { "ALTER TABLE OPERADOR DROP COLUMN DSHASHSEGREDO",
          "falta a coluna DSHASHSEGREDO da tabela OPERADOR" },
        { "DROP TABLE RESPINSAUD; ALTER TABLE OPERADOR DROP COLUMN DSHASHSEGREDO;"
          " ALTER TABLE OPERADOR DROP COLUMN NMOPERADOR",
          "falta a tabela RESPINSAUD; faltam as colunas NMOPERADOR e DSHASHSEGREDO da tabela OPERADOR" },
    };
    for (const auto& c : cases) {
        // A new store per case keeps one case's damage out of the next.
        TestStore testStore(GetParam(), 1);
        SurveyFixture::load(testStore.store());
        // A connection of its own, to take a piece of the schema away.
        openConnection(testStore.location())->executeScript(c.damage);
        try {
            testStore.store().checkSchema();
            ADD_FAILURE() << "no error after " << c.damage;
        } catch (const StoreError& error) {
            EXPECT_EQ(std::string(error.what()), c.named) << c.damage;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryStore, SchemaCheckTest,
                         ::testing::Values(TestStore::Kind::Sqlite, TestStore::Kind::Postgres),
                         storeKindName);

} // namespace
} // namespace pqv::appserver::testing
