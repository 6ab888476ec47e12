/*
 * Covers a set of name and value options and the text file that keeps such sets. The store files
 * each set under operator, dialog and set name, and these tests check both what is read back and
 * the exact text on disk. A file path is either given directly or derived from a default path and
 * an operator code. That default is shared by the whole process, so tests that set it also reset
 * it.
 */
#include "framework/FilterOptions.h"
#include "framework/FilterOptionStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace pqv::framework {
namespace {

TEST(FilterOptions, AnEmptyValueRemovesTheNameAndAMissingNameReadsEmpty) {
    FilterOptions options;
    options.setValue("stCliente", "0001,0002");
    options.setValue("stEvento", "01");
    EXPECT_EQ(options.value("stCliente"), "0001,0002");
    EXPECT_EQ(options.value("STCLIENTE"), "0001,0002") << "names ignore letter case";
    EXPECT_EQ(options.value("stServico"), "");
    EXPECT_FALSE(options.contains("stServico"));

    // Setting an empty value removes the entry, so an empty value and a missing one cannot be told
    // apart by value().
    options.setValue("stCliente", "");
    EXPECT_FALSE(options.contains("stCliente"));
    EXPECT_EQ(options.value("stCliente"), "");
    EXPECT_EQ(options.lines(), (std::vector<std::string> { "stEvento=01" }));

    options.setValue("stEvento", "02");
    EXPECT_EQ(options.lines(), (std::vector<std::string> { "stEvento=02" })) << "a name is set once";
    EXPECT_THROW(options.setValue("", "x"), std::invalid_argument);
    // "=" separates name from value in a line, so a name holding it could not be read back.
    EXPECT_THROW(options.setValue("a=b", "x"), std::invalid_argument);
}

// Gives each test a folder of its own, named after the process and the test, so that parallel runs
// do not meet. It is removed both before and after the test.
class OptionStoreTest : public testing::Test {
protected:
    OptionStoreTest() {
        folder = std::filesystem::path(testing::TempDir()) /
                 ("pqv-options-" + std::to_string(getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left a folder with the same name.
        std::filesystem::remove_all(folder);
    }
    ~OptionStoreTest() override { std::filesystem::remove_all(folder); }

    // The constructor creates neither the folder nor "sub", so a save has to make the folders
    // itself.
    std::string path() const { return (folder / "sub" / "opcoes-filtro.ini").string(); }
    // Reads the file directly, past the store, so a test sees the text as written. A missing file
    // gives empty text.
    std::string fileText() const {
        std::ifstream file(path());
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::filesystem::path folder;
};

TEST_F(OptionStoreTest, ASetSurvivesASaveAndALoad) {
    FilterOptions options;
    options.setValue("stCliente", "0001,0002");
    options.setValue("stServico", "");
    options.setValue("stEvento", "01");
    FilterOptionStore store(path());
    store.save("OPER01", "frmFiltroPesqSatisf", "Clientes do mês", options);

    // A second store object is used, so the set has to come from the file and not from the memory
    // of the first.
    std::optional<FilterOptions> loaded =
        FilterOptionStore(path()).load("OPER01", "frmFiltroPesqSatisf", "Clientes do mês");
    // ASSERT ends the test here if nothing was loaded, before the optional is dereferenced.
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, options);
    EXPECT_EQ(loaded->value("stServico"), "") << "an empty value stays empty";
}

TEST_F(OptionStoreTest, TheFileIsTheDocumentedText) {
    FilterOptions options;
    options.setValue("stCliente", "0001,0002");
    // The value holds one backslash and one line break. In the file the backslash is doubled and
    // the line break becomes a backslash and "n", which keeps the entry on one line.
    options.setValue("stEvento", "a\\b\nc");
    FilterOptionStore store(path());
    store.save("OPER01", "frmFiltroPesqSatisf", "Mês", options);
    EXPECT_EQ(fileText(), "# Opções de filtro salvas: [usuário|diálogo|nome], depois nome=valor.\n"
                          "[OPER01|frmFiltroPesqSatisf|Mês]\n"
                          "stCliente=0001,0002\n"
                          "stEvento=a\\\\b\\nc\n");
    EXPECT_EQ(store.load("OPER01", "frmFiltroPesqSatisf", "Mês")->value("stEvento"), "a\\b\nc");
}

TEST_F(OptionStoreTest, SetsAreKeptPerUserAndPerDialogAndReplacedByName) {
    FilterOptionStore store(path());
    FilterOptions first, second, third;
    first.setValue("stCliente", "1");
    second.setValue("stCliente", "2");
    third.setValue("stCliente", "3");
    // The sets differ in operator, dialog or name, and a key that ignored one of these parts would
    // overwrite a neighbour.
    store.save("OPER01", "frmA", "Lista", first);
    store.save("OPER02", "frmA", "Lista", second);
    store.save("OPER01", "frmB", "Lista", third);
    store.save("OPER01", "frmA", "Outra", third);
    EXPECT_EQ(store.setNames("OPER01", "frmA"), (std::vector<std::string> { "Lista", "Outra" }));
    EXPECT_EQ(store.setNames("OPER02", "frmA"), (std::vector<std::string> { "Lista" }));
    EXPECT_EQ(store.setNames("OPER03", "frmA"), std::vector<std::string> {});
    EXPECT_EQ(store.load("OPER02", "frmA", "Lista")->value("stCliente"), "2");
    EXPECT_EQ(store.load("OPER01", "frmB", "Lista")->value("stCliente"), "3");

    // Saving under an existing name replaces that set and leaves the order of the names as it was.
    store.save("OPER01", "frmA", "Lista", second);
    EXPECT_EQ(store.load("OPER01", "frmA", "Lista")->value("stCliente"), "2");
    EXPECT_EQ(store.setNames("OPER01", "frmA"), (std::vector<std::string> { "Lista", "Outra" }));
    EXPECT_FALSE(store.load("OPER01", "frmA", "Nenhuma").has_value());
}

TEST_F(OptionStoreTest, NoFileMeansNothingSaved) {
    FilterOptionStore store(path());
    EXPECT_TRUE(store.setNames("OPER01", "frmA").empty());
    EXPECT_FALSE(store.load("OPER01", "frmA", "x").has_value());
}

TEST_F(OptionStoreTest, NamesTheFileCannotHoldAreRefused) {
    FilterOptionStore store(path());
    FilterOptions options;
    // The section line is [user|dialog|name], so a bar, a bracket or a line break in a name would
    // break it. Blank names are refused too.
    for (const char* name : { "", "   ", "a|b", "[x]", "linha\nnova" })
        EXPECT_THROW(store.save("OPER01", "frmA", name, options), std::invalid_argument) << name;
    EXPECT_THROW(store.save("OP|ER", "frmA", "x", options), std::invalid_argument);
    // The names are checked before anything is written, so a refused save leaves no file behind.
    EXPECT_FALSE(std::filesystem::exists(path()));
}

TEST_F(OptionStoreTest, ADamagedFileIsAClearErrorNamingTheLine) {
    std::filesystem::create_directories(folder / "sub");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the store reads it. The fourth line has no "=".
    std::ofstream(path()) << "# comentário\n[OPER01|frmA|x]\nstCliente=1\nsem igual\n";
    try {
        FilterOptionStore(path()).setNames("OPER01", "frmA");
        FAIL() << "a damaged file must be reported";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("linha 4"), std::string::npos) << error.what();
    }
}

TEST_F(OptionStoreTest, EachOperatorHasAFileOfHisOwn) {
    FilterOptionStore::setDefaultPath(path());
    // The operator code goes in before the extension: opcoes-filtro.ini becomes
    // opcoes-filtro.OPER01.ini.
    EXPECT_EQ(FilterOptionStore::operatorPath("OPER01"),
              (folder / "sub" / "opcoes-filtro.OPER01.ini").string());
    FilterOptions options;
    options.setValue("stCliente", "0001");
    FilterOptionStore::forOperator("OPER01").save("OPER01", "frmA", "x", options);
    EXPECT_TRUE(std::filesystem::exists(FilterOptionStore::operatorPath("OPER01")));
    EXPECT_FALSE(std::filesystem::exists(path()));
    EXPECT_TRUE(FilterOptionStore::forOperator("OPER02").setNames("OPER02", "frmA").empty());
    // One entry also shows that asking for the sets of OPER02 created no file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "sub"), {}), 1)
        << "no temporary file is left beside it";
    // The code becomes part of a file name, so separators, dots and blanks that could lead
    // elsewhere are refused.
    for (const char* code : { "", "../x", "a/b", "OPER 1", ".." })
        EXPECT_THROW(FilterOptionStore::operatorPath(code), std::invalid_argument) << code;
    // The default path outlives the test object and would otherwise point later tests to a removed
    // folder.
    FilterOptionStore::setDefaultPath("");
}

TEST_F(OptionStoreTest, AnotherOperatorsFileIsRefusedAndLeftAsItIs) {
    FilterOptionStore::setDefaultPath(path());
    std::filesystem::create_directories(folder / "sub");
    // The file lies at the path of OPER01, but its section belongs to OPER02.
    const std::string foreign = "[OPER02|frmA|x]\nstCliente=1\n";
    std::ofstream(FilterOptionStore::operatorPath("OPER01")) << foreign;
    FilterOptionStore store = FilterOptionStore::forOperator("OPER01");
    try {
        store.setNames("OPER01", "frmA");
        FAIL() << "a foreign file must be reported";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("não é do operador OPER01"), std::string::npos)
            << error.what();
    }
    // A save must fail as well, because rewriting the file would put the sets of OPER02 at risk.
    // The text is compared below to show that it did not change.
    EXPECT_THROW(store.save("OPER01", "frmA", "y", FilterOptions {}), std::runtime_error);
    std::ifstream file(FilterOptionStore::operatorPath("OPER01"));
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), foreign);
    FilterOptionStore::setDefaultPath("");
}

} // namespace
} // namespace pqv::framework
