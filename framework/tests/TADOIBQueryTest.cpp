/*
 * Runs queries against an in-memory SQLite database and checks the rules a screen depends on.
 * Setting a statement finds its parameters, each parameter then needs a value or an explicit null,
 * and opening the query fetches rows that can be walked but not edited. Setting another statement
 * closes the query, while opening an open one changes nothing. Later tests take the SQL text
 * helpers alone, and the database class alone, which refuses writes through its select call
 * without help from the query.
 */
#include "framework/TADOIBQuery.h"
#include "framework/LocalDatabaseError.h"
#include "framework/SqliteDatabase.h"
#include "framework/detail/SqlText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace pqv::framework {
namespace {

using data::FieldType;

// The branch validation query of the survey screen, as the screen writes it.
const std::vector<std::string> branchByCode = {
    "SELECT",    "   CDFILIAL, NMFILIAL", "FROM", "   FILIAL", "WHERE", "   CDFILIAL = :P_CDFILIAL",
    "ORDER BY ", "   CDFILIAL",           " "
};

class QueryFixture : public testing::Test {
protected:
    // The rows go in with 0002 before 0001, so a test that expects 0001 first depends on the ORDER
    // BY and not on insertion order.
    QueryFixture() {
        database.execute("CREATE TABLE FILIAL (CDFILIAL CHAR(4) NOT NULL PRIMARY KEY, NMFILIAL VARCHAR(30));"
                         "INSERT INTO FILIAL VALUES ('0002', 'Filial Sul');"
                         "INSERT INTO FILIAL VALUES ('0001', 'Matriz');");
        query.setDatabase(&database);
    }

    // Counts through a query of its own, so the state of the fixture's query, open or closed, is
    // left as the test made it.
    int branchCount() {
        TADOIBQuery count("qryCount");
        count.setDatabase(&database);
        count.setSql("SELECT COUNT(*) AS N FROM FILIAL");
        count.open();
        return static_cast<int>(count.fieldByName("N").asInteger());
    }

    // Declared before the query that keeps a pointer to it, so it is destroyed after that query.
    SqliteDatabase database { ":memory:", SqliteDatabase::Mode::ReadWrite };
    TADOIBQuery query { "qryVd_Filial" };
};

TEST_F(QueryFixture, FindsTheBranchOfTheBoundCode) {
    query.setSql(branchByCode);
    query.paramByName("P_CDFILIAL").setAsString("0001");
    query.open();
    ASSERT_TRUE(query.active());
    EXPECT_EQ(query.recordCount(), 1);
    EXPECT_EQ(query.fieldByName("CDFILIAL").asString(), "0001");
    EXPECT_EQ(query.fieldByName("NMFILIAL").asString(), "Matriz");
}

TEST_F(QueryFixture, AQuoteInTheCodeIsDataNotSql) {
    query.setSql(branchByCode);
    // Pasted into the statement, this value would make the condition CDFILIAL = '0001' OR '1'='1'
    // and match both branches. Bound as a value it is one long text that equals no code, so the
    // query opens with no rows.
    query.paramByName("P_CDFILIAL").setAsString("0001' OR '1'='1");
    query.open();
    EXPECT_TRUE(query.active());
    EXPECT_TRUE(query.isEmpty());
}

TEST_F(QueryFixture, ReopeningWithAnotherCodeFindsThatBranch) {
    query.setSql(branchByCode);
    query.paramByName("P_CDFILIAL").setAsString("0001");
    query.open();
    // The close is needed before the next value can take effect, because opening a query that is
    // still open does not run the statement again.
    query.close();
    query.paramByName("P_CDFILIAL").setAsString("0009");
    query.open();
    EXPECT_TRUE(query.isEmpty());
    query.close();
    query.paramByName("P_CDFILIAL").setAsString("0002");
    query.open();
    EXPECT_EQ(query.fieldByName("NMFILIAL").asString(), "Filial Sul");
}

TEST_F(QueryFixture, OpeningAnOpenQueryDoesNothing) {
    query.setSql("SELECT CDFILIAL FROM FILIAL ORDER BY CDFILIAL");
    query.open();
    query.next();
    // Emptying the table between the two opens makes a second run visible: it would give 0
    // records. The 2 records and the cursor still on 0002 show that the rows fetched by the first
    // open are kept.
    database.execute("DELETE FROM FILIAL");
    query.open();
    EXPECT_EQ(query.recordCount(), 2);
    EXPECT_EQ(query.fieldByName("CDFILIAL").asString(), "0002") << "the cursor did not move";
}

TEST_F(QueryFixture, RowsComeInTheStatementsOrder) {
    query.setSql({ "SELECT", "   CDFILIAL, NMFILIAL", "FROM", "   FILIAL", "ORDER BY ", "   CDFILIAL", " " });
    query.open();
    std::vector<std::string> codes;
    // The usual walk over a data set: first() puts the cursor on the first row, and eof() turns
    // true once next() goes past the last one.
    for (query.first(); !query.eof(); query.next())
        codes.push_back(query.fieldByName("CDFILIAL").asString());
    EXPECT_EQ(codes, (std::vector<std::string> { "0001", "0002" }));
}

// Takes each refused statement as a parameter while keeping the two-branch table of the fixture,
// which is built anew for each case.
class RefusedStatement : public QueryFixture, public testing::WithParamInterface<const char*> {};

TEST_P(RefusedStatement, RunsNothingAndLeavesTheQueryClosed) {
    query.setSql(GetParam());
    EXPECT_THROW(query.open(), LocalDatabaseError);
    EXPECT_FALSE(query.active());
    // The rows are counted through a second query, since the refused one is closed. A DELETE that
    // got through would leave 0, an INSERT 3, and after a DROP the count itself would fail.
    EXPECT_EQ(branchCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    AnythingButOneSelect, RefusedStatement,
    testing::Values("DELETE FROM FILIAL", "delete from FILIAL where 1=1", "UPDATE FILIAL SET NMFILIAL = 'x'",
                    "INSERT INTO FILIAL VALUES ('0009', 'Nova')", "DROP TABLE FILIAL",
                    "REPLACE INTO FILIAL VALUES ('0001', 'x')", "PRAGMA writable_schema = 1",
                    "WITH X AS (SELECT 1) DELETE FROM FILIAL", "SELECT 1; DELETE FROM FILIAL",
                    "SELECT 1;DELETE FROM FILIAL;", "SELECT CDFILIAL FROM FILIAL; SELECT 1", "", "   ",
                    "-- only a comment", "SELEC CDFILIAL FROM FILIAL", "SELECT FROM WHERE"));

// What follows the semicolon decides: blanks or a comment are accepted, another statement is not.
// A comment before a lower-case select is skipped as well.
TEST_F(QueryFixture, ASelectEndingInASemicolonOrACommentRuns) {
    for (const char* sql : { "SELECT CDFILIAL FROM FILIAL;", "SELECT CDFILIAL FROM FILIAL; -- the branches",
                             "/* branches */ select CDFILIAL from FILIAL ; " }) {
        // No close is needed between rounds, because setting a statement closes the query left
        // open by the round before.
        query.setSql(sql);
        ASSERT_NO_THROW(query.open()) << sql;
        EXPECT_EQ(query.recordCount(), 2) << sql;
    }
}

TEST_F(QueryFixture, AParameterWithoutValueIsRefused) {
    query.setSql(branchByCode);
    try {
        query.open();
        FAIL() << "a parameter without value must be refused";
    } catch (const LocalDatabaseError& error) {
        // The message has to name the parameter, so that a form with several of them shows which
        // one was left out.
        EXPECT_NE(std::string(error.what()).find("P_CDFILIAL"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(query.active());
}

TEST_F(QueryFixture, ANullParameterIsBoundAsNull) {
    query.setSql(branchByCode);
    // Clearing counts as giving a value, namely null, so the open is not refused as it is for an
    // untouched parameter. In SQL a comparison with null is not true for any row, hence the empty
    // result.
    query.paramByName("P_CDFILIAL").clear();
    query.open();
    EXPECT_TRUE(query.isEmpty());
}

TEST_F(QueryFixture, ParametersAreFoundByNameIgnoringCase) {
    // The two spellings are one parameter, so the single value set below has to reach both places
    // in the statement.
    query.setSql("SELECT NMFILIAL FROM FILIAL WHERE CDFILIAL = :P_CDFILIAL OR CDFILIAL = :p_cdfilial");
    ASSERT_EQ(query.params().size(), 1u) << "one parameter of one name";
    query.paramByName("p_CdFilial").setAsString("0002");
    query.open();
    EXPECT_EQ(query.fieldByName("NMFILIAL").asString(), "Filial Sul");
    EXPECT_THROW(query.paramByName("P_OUTRO"), LocalDatabaseError);
}

TEST_F(QueryFixture, ChangingTheStatementClosesTheQueryAndFindsItsParameters) {
    query.setSql("SELECT CDFILIAL FROM FILIAL");
    query.open();
    query.setSql(branchByCode);
    EXPECT_FALSE(query.active());
    ASSERT_EQ(query.params().size(), 1u);
    EXPECT_EQ(query.params()[0].name(), "P_CDFILIAL");
    // The new statement brings fresh parameters: P_CDFILIAL is there but has no value until the
    // caller sets one, and opening now would be refused.
    EXPECT_FALSE(query.params()[0].hasValue());
}

TEST(SqlText, ParameterNamesSkipQuotesAndComments) {
    // Only three names count. :X sits in a text literal, a:Y in a quoted identifier, :Z and :W in
    // comments, and :V in a literal that the doubled quote in it''s does not end. The double colon
    // of 1::int is a cast, not a parameter. P_A occurs twice but is listed once, at its first
    // place, and names keep the case they were written in.
    auto names =
        detail::parameterNames("SELECT ':X', \"a:Y\" FROM T -- :Z\n"
                               "WHERE A = :P_A /* :W */ AND B = :p_b2 AND C = :P_A AND D = 'it''s :V'"
                               " AND E = 1::int AND F=:_g");
    EXPECT_EQ(names, (std::vector<std::string> { "P_A", "p_b2", "_g" }));
}

TEST(SqlText, FirstKeywordSkipsBlanksAndComments) {
    // The keyword comes back in upper case, so callers can compare it with one spelling. Text
    // without a keyword gives an empty string.
    EXPECT_EQ(detail::firstKeyword("  -- x\n /* y */ select * from t"), "SELECT");
    EXPECT_EQ(detail::firstKeyword("\n\tDELETE FROM t"), "DELETE");
    EXPECT_EQ(detail::firstKeyword("   "), "");
}

TEST_F(QueryFixture, ColumnsTakeTheTypesDeclaredInTheTable) {
    database.execute(
        "CREATE TABLE TIPOS (C CHAR(4), V VARCHAR(30), T TEXT, I INTEGER, R REAL, D DATE, B BOOLEAN);"
        "INSERT INTO TIPOS VALUES ('ab', 'Texto', 'livre', 7, 1.5, '2024-02-29', 1);");
    // COUNT(*) turns the result into a single row. N and E are expressions without a declared
    // type, so their field types have to come from something other than the table's declaration.
    query.setSql("SELECT C, V, T, I, R, D, B, COUNT(*) AS N, 'x' || V AS E FROM TIPOS");
    query.open();
    struct Expected {
        const char* name;
        FieldType type;
        int size;
    };
    // The width comes from the declaration where there is one, 4 for CHAR(4) and 30 for
    // VARCHAR(30). Where there is none it matches the text in the row: 5 for "livre" and 6 for
    // "xTexto".
    for (const Expected& e :
         { Expected { "C", FieldType::FixedText, 4 }, Expected { "V", FieldType::Text, 30 },
           Expected { "T", FieldType::Text, 5 }, Expected { "I", FieldType::Integer, 0 },
           Expected { "R", FieldType::Float, 0 }, Expected { "D", FieldType::DateTime, 0 },
           Expected { "B", FieldType::Boolean, 0 }, Expected { "N", FieldType::Integer, 0 },
           Expected { "E", FieldType::Text, 6 } }) {
        const data::Field& field = query.fieldByName(e.name);
        EXPECT_EQ(field.dataType(), e.type) << e.name;
        // Size 0 in the table of cases means that the size is not checked for that type.
        if (e.size) {
            EXPECT_EQ(field.size(), e.size) << e.name;
        }
    }
    // A fixed-width text is padded to its declared width, so the stored "ab" reads with two blanks
    // after it.
    EXPECT_EQ(query.fieldByName("C").asString(), "ab  ");
    EXPECT_EQ(query.fieldByName("I").asInteger(), 7);
    EXPECT_DOUBLE_EQ(query.fieldByName("R").asFloat(), 1.5);
    EXPECT_EQ(query.fieldByName("D").asString(), "29/02/2024");
    EXPECT_TRUE(query.fieldByName("B").asBoolean());
    EXPECT_EQ(query.fieldByName("N").asInteger(), 1);
    EXPECT_EQ(query.fieldByName("E").asString(), "xTexto");
}

TEST_F(QueryFixture, DeclaredFieldsKeepTheirTypesAndLabels) {
    data::Field& code = query.addField("CDFILIAL", FieldType::Text, 4);
    code.setDisplayLabel("Código");
    code.setRequired(true);
    data::Field& name = query.addField("NMFILIAL", FieldType::Text, 30);
    name.setDisplayLabel("Nome");
    query.setSql({ "SELECT", "   CDFILIAL, NMFILIAL", "FROM", "   FILIAL", "ORDER BY ", "   CDFILIAL", " " });
    query.open();
    // Comparing addresses shows that opening kept the declared field object, so references a form
    // holds stay valid. The type stays Text too, although a CHAR column without a declared field
    // becomes FixedText.
    EXPECT_EQ(&query.fieldByName("CDFILIAL"), &code);
    EXPECT_EQ(code.dataType(), FieldType::Text);
    EXPECT_EQ(code.displayLabel(), "Código");
    EXPECT_EQ(name.displayLabel(), "Nome");
    EXPECT_EQ(code.asString(), "0001");
}

// The database keeps texts longer than a column's declared width; the query still opens and shows them
// whole, in an inferred field as in a declared one.
TEST_F(QueryFixture, ATextLongerThanItsColumnOrFieldIsShownWhole) {
    const std::string longName = "Filial do Litoral Norte e Região dos Lagos"; // 42 characters, over 30
    database.execute("INSERT INTO FILIAL VALUES ('0003', '" + longName + "');");
    for (bool declare : { false, true }) {
        // A new query for each round keeps the fields declared in the second round apart from the
        // inferred ones of the first.
        TADOIBQuery lookup("qryFilial");
        lookup.setDatabase(&database);
        if (declare) {
            lookup.addField("CDFILIAL", FieldType::FixedText, 4);
            lookup.addField("NMFILIAL", FieldType::Text, 30);
        }
        lookup.setSql("SELECT CDFILIAL, NMFILIAL FROM FILIAL ORDER BY CDFILIAL");
        lookup.open();
        ASSERT_TRUE(lookup.locate("CDFILIAL", data::Value("0003"))) << declare;
        EXPECT_EQ(lookup.fieldByName("NMFILIAL").asString(), longName) << declare;
        // The size grows from 30 to 42 and counts characters, not bytes: the "ã" in "Região" takes
        // two bytes in UTF-8, which would give 43.
        EXPECT_EQ(lookup.fieldByName("NMFILIAL").size(), 42) << declare;
        EXPECT_EQ(lookup.recordCount(), 3) << declare;
    }
}

TEST_F(QueryFixture, TheRowsCannotBeEdited) {
    query.setSql("SELECT CDFILIAL FROM FILIAL");
    query.open();
    EXPECT_ANY_THROW(query.edit());
    EXPECT_ANY_THROW(query.append());
    EXPECT_EQ(branchCount(), 2);
}

TEST_F(QueryFixture, WithoutItsOwnConnectionItUsesTheHosts) {
    TADOIBQuery hostQuery("qryFilial");
    hostQuery.setSql("SELECT CDFILIAL FROM FILIAL");
    // The host database belongs to the class, not to one query, so it is cleared first to make
    // sure that nothing set earlier answers this open.
    LocalDatabase::setHostDatabase(nullptr);
    EXPECT_THROW(hostQuery.open(), LocalDatabaseError);
    LocalDatabase::setHostDatabase(&database);
    hostQuery.open();
    EXPECT_EQ(hostQuery.recordCount(), 2);
    // The fixture's database is destroyed after this test; without the reset the shared pointer
    // would outlive it.
    LocalDatabase::setHostDatabase(nullptr);
}

TEST_F(QueryFixture, OpeningItAsAPlainDataSetRunsTheStatement) {
    query.setSql("SELECT CDFILIAL FROM FILIAL");
    data::DataSet& asDataSet = query;
    // The call receives only the base type, yet the statement must run. For a data set that is no
    // query, as below, fromDataSet gives null and openDataSet simply opens it.
    TADOIBQuery::openDataSet(asDataSet);
    EXPECT_EQ(query.recordCount(), 2);
    EXPECT_EQ(TADOIBQuery::fromDataSet(asDataSet), &query);

    data::DataSet plain("cdsPlain");
    plain.addField("A", FieldType::Text, 2);
    EXPECT_EQ(TADOIBQuery::fromDataSet(plain), nullptr);
    TADOIBQuery::openDataSet(plain);
    EXPECT_TRUE(plain.active());
}

TEST(SqliteDatabase, RefusesWritesAndSecondStatementsItself) {
    SqliteDatabase database(":memory:", SqliteDatabase::Mode::ReadWrite);
    database.execute("CREATE TABLE T (A INTEGER); INSERT INTO T VALUES (1);");
    // These go straight to the database class, past the query's own check. Even table_info, which
    // only reads, is refused, as are BEGIN and VACUUM, which change no rows.
    for (const char* sql :
         { "DELETE FROM T", "SELECT 1; DELETE FROM T", "INSERT INTO T VALUES (2)", "CREATE TABLE U (B)",
           "ATTACH DATABASE ':memory:' AS X", "PRAGMA table_info(T)", "BEGIN", "VACUUM" }) {
        EXPECT_THROW(database.select(sql, {}), LocalDatabaseError) << sql;
    }
    QueryResult rows = database.select("SELECT A FROM T", {});
    ASSERT_EQ(rows.rows.size(), 1u);
    // The single row with value 1 shows that neither the DELETE nor the INSERT had any effect.
    EXPECT_EQ(rows.rows[0][0], data::Value(std::int64_t { 1 }));
}

TEST(SqliteDatabase, AReadOnlyConnectionCannotWrite) {
    // The process id in the name keeps two test runs at the same time from sharing one file.
    std::string path = testing::TempDir() + "pqv-framework-readonly-" + std::to_string(getpid()) + ".db";
    {
        SqliteDatabase owner(path, SqliteDatabase::Mode::ReadWrite);
        owner.execute("CREATE TABLE T (A INTEGER); INSERT INTO T VALUES (1);");
    }
    {
        // Without a mode the connection is read-only. The writing one has gone out of scope by
        // now, so the table and its row are already in the file.
        SqliteDatabase reader(path);
        EXPECT_THROW(reader.execute("DELETE FROM T"), LocalDatabaseError);
        EXPECT_EQ(reader.select("SELECT COUNT(*) FROM T", {}).rows[0][0], data::Value(std::int64_t { 1 }));
    }
    std::remove(path.c_str());
}

TEST(SqliteDatabase, AMissingFileIsAClearError) {
    try {
        SqliteDatabase missing("/nonexistent/folder/geral.db");
        FAIL() << "opening a missing file read-only must fail";
    } catch (const LocalDatabaseError& error) {
        EXPECT_NE(std::string(error.what()).find("/nonexistent/folder/geral.db"), std::string::npos);
    }
}

} // namespace
} // namespace pqv::framework
