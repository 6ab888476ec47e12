// The export's two writers, read back: the CSV byte for byte, the workbook with openpyxl.
#include "results/ResultWorkbook.h"
#include "toolkit/ui/ShareText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace pqv::results;
using ::testing::HasSubstr;

namespace {

// Writes one small set of results through writeCsv and writeXlsx into a temporary folder and
// checks what lands on disk. A test takes the sample workbook, sometimes altered, passes it to a
// writer and reads the file back: as raw bytes for the CSV, through a Python script using openpyxl
// for the workbook. The folder is shared by the helpers and belongs to a single test, so a listing
// of it also shows whether a writer left extra files behind. The remaining tests cover failed
// writes, file permissions and the rounding of percentages, where both formats must agree.
class ResultExportTest : public ::testing::Test {
protected:
    ResultExportTest() {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable array and
        // not a pointer to a literal. If it fails, the throw leaves the constructor before the
        // destructor can apply, and there is no folder to remove.
        char pattern[] = "/tmp/pqv-export-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_folder = pattern;
    }
    ~ResultExportTest() override { std::filesystem::remove_all(m_folder); }

    // The rows are picked for their edge cases: a share that needs rounding (34 of 75), a zero
    // share, an indicator without answers whose share is an empty text, a separator inside a name,
    // quotes with a line break, and a text starting with an equals sign. Only the second table has
    // "about" lines, so the layout is tested with and without them.
    static ResultWorkbook sample() {
        ResultWorkbook book;
        book.title = "Resultados da Pesquisa de Satisfação";
        book.criteria = { { "Filial", "0001" }, { "Período", "01/04/2025 a 30/06/2025" } };
        book.tables = {
            { "Resultados",
              { "Indicador", "Resposta", "Quantidade", "Percentual", "Sem resposta" },
              { { "Pontualidade", "Ótimo", std::int64_t { 34 }, ResultWorkbook::Share { 34, 75 },
                  std::int64_t { 2 } },
                { "Pontualidade", "Ruim", std::int64_t { 0 }, ResultWorkbook::Share { 0, 75 },
                  std::int64_t { 2 } },
                { "Nota; geral", "Sem escala", std::int64_t { 0 }, std::string(), std::int64_t { 5 } } },
              {} },
            { "Observações",
              { "Orçamento", "Observação" },
              { { "2025000001", "Disse \"ótimo\"\nvoltará" }, { "2025000002", "=HYPERLINK(\"x\")" } },
              { { "Indicador", "Pontualidade" },
                { "Resposta", "Ótimo" },
                { "Listadas", "somente as 2 mais recentes (o filtro encontra mais)" } } },
        };
        return book;
    }

    // Every file in the folder.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        // directory_iterator gives entries in no specified order; without the sort the comparisons
        // with fixed lists could fail at random.
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::string read(const std::filesystem::path& path) {
        std::ifstream stream(path, std::ios::binary);
        std::ostringstream text;
        text << stream.rdbuf();
        return text.str();
    }

    // What openpyxl reads from the workbook: per sheet its name, then each row as Python shows it, and the
    // number format of the shares.
    static std::string readBack(const std::filesystem::path& path) {
        // Row 6 is the first data row of the first sheet: title in 1, two criteria in 2 and 3, a
        // blank in 4, the header in 5. Column 4 is the percentage. Another criterion in the sample
        // would shift this row.
        const std::string script =
            "import sys, openpyxl\n"
            "book = openpyxl.load_workbook(sys.argv[1])\n"
            "for sheet in book.worksheets:\n"
            "    print('#', sheet.title)\n"
            "    for row in sheet.iter_rows(values_only=True):\n"
            "        print(repr(row))\n"
            "print('share format:', book['Resultados'].cell(row=6, column=4).number_format)\n";
        const auto scriptPath = path.parent_path() / "read.py";
        // The stream is a temporary, closed at the end of the statement, so the script is complete
        // on disk before Python starts.
        std::ofstream(scriptPath) << script;
        // Debian's Python, which has the python3-openpyxl package.
        const std::string command = "/usr/bin/python3 " + scriptPath.string() + " " + path.string() + " 2>&1";
        std::string output;
        // Standard error is joined to the output, so a Python traceback appears in the failed
        // comparison instead of being lost. If the pipe cannot be opened the result is an empty
        // string, which fails the comparison too.
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[4096];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
                output.append(buffer, n);
            ::pclose(pipe);
        }
        // The script shares the folder with the workbook; it has to go before the test lists the
        // files.
        std::filesystem::remove(scriptPath);
        return output;
    }

    std::filesystem::path m_folder;
};

TEST_F(ResultExportTest, CsvIsUtf8WithSemicolonsCommaDecimalsAndQuotedOrGuardedTexts) {
    const auto path = m_folder / "resultados.csv";
    writeCsv(sample(), path);
    // Rows end in CR LF, while the line break inside a quoted cell stays a bare LF. 34 of 75 is
    // 45.33...%, shown as 45,3%; the empty share leaves nothing between two semicolons. The text
    // starting with an equals sign gets an apostrophe in front, and its own quotes are doubled.
    EXPECT_EQ(read(path), "\xEF\xBB\xBF"
                          "Resultados da Pesquisa de Satisfação\r\n"
                          "Filial;0001\r\n"
                          "Período;01/04/2025 a 30/06/2025\r\n"
                          "\r\n"
                          "Resultados\r\n"
                          "Indicador;Resposta;Quantidade;Percentual;Sem resposta\r\n"
                          "Pontualidade;Ótimo;34;45,3%;2\r\n"
                          "Pontualidade;Ruim;0;0,0%;2\r\n"
                          "\"Nota; geral\";Sem escala;0;;5\r\n"
                          "\r\n"
                          "Observações\r\n"
                          "Indicador;Pontualidade\r\n"
                          "Resposta;Ótimo\r\n"
                          "Listadas;somente as 2 mais recentes (o filtro encontra mais)\r\n"
                          "Orçamento;Observação\r\n"
                          "2025000001;\"Disse \"\"ótimo\"\"\nvoltará\"\r\n"
                          "2025000002;\"'=HYPERLINK(\"\"x\"\")\"\r\n");
    EXPECT_EQ(files(), std::vector<std::string> { "resultados.csv" });
}

TEST_F(ResultExportTest, WorkbookHasOneSheetPerTableWithTheCriteriaAboveAndReadsBackWithOpenpyxl) {
    const auto path = m_folder / "resultados.xlsx";
    writeXlsx(sample(), path);
    // Rows are padded with None to the width of their sheet, five columns in the first and two in
    // the second. Shares are stored as fractions, 34 / 75 = 0.4533333333333333, and the number
    // format turns them into percentages. The empty share reads back as None, and the text
    // starting with an equals sign has no apostrophe here, unlike in the CSV.
    EXPECT_EQ(readBack(path), "# Resultados\n"
                              "('Resultados da Pesquisa de Satisfação', None, None, None, None)\n"
                              "('Filial', '0001', None, None, None)\n"
                              "('Período', '01/04/2025 a 30/06/2025', None, None, None)\n"
                              "(None, None, None, None, None)\n"
                              "('Indicador', 'Resposta', 'Quantidade', 'Percentual', 'Sem resposta')\n"
                              "('Pontualidade', 'Ótimo', 34, 0.4533333333333333, 2)\n"
                              "('Pontualidade', 'Ruim', 0, 0, 2)\n"
                              "('Nota; geral', 'Sem escala', 0, None, 5)\n"
                              "# Observações\n"
                              "('Resultados da Pesquisa de Satisfação', None)\n"
                              "('Filial', '0001')\n"
                              "('Período', '01/04/2025 a 30/06/2025')\n"
                              "('Indicador', 'Pontualidade')\n"
                              "('Resposta', 'Ótimo')\n"
                              "('Listadas', 'somente as 2 mais recentes (o filtro encontra mais)')\n"
                              "(None, None)\n"
                              "('Orçamento', 'Observação')\n"
                              "('2025000001', 'Disse \"ótimo\"\\nvoltará')\n"
                              "('2025000002', '=HYPERLINK(\"x\")')\n"
                              "share format: 0.0%\n");
    EXPECT_EQ(files(), std::vector<std::string> { "resultados.xlsx" });
}

TEST_F(ResultExportTest, AFileThatCannotBeWrittenSaysWhyAndLeavesNothingHalfWritten) {
    // A folder that does not exist.
    const auto missing = m_folder / "nao-existe" / "r.csv";
    try {
        writeCsv(sample(), missing);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Não foi possível gravar o arquivo \"" + missing.string() + "\": a pasta não existe.");
    }
    // A name that is a folder.
    std::filesystem::create_directory(m_folder / "pasta.xlsx");
    EXPECT_THROW(writeXlsx(sample(), m_folder / "pasta.xlsx"), std::runtime_error);
    // A workbook that fails while it is being made keeps the file that was there.
    std::ofstream(m_folder / "antigo.xlsx") << "conteúdo anterior";
    ResultWorkbook bad = sample();
    // Excel does not allow a slash in a sheet name, so this table makes the writer fail on the
    // content while the target path itself is fine.
    bad.tables[1].name = "Observações/2025";
    try {
        writeXlsx(bad, m_folder / "antigo.xlsx");
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), HasSubstr("Observações/2025"));
    }
    EXPECT_EQ(read(m_folder / "antigo.xlsx"), "conteúdo anterior");
    // The exact list shows three things: no partial file remains, the folder in the way is still
    // there, and the missing folder was not created.
    EXPECT_EQ(files(), (std::vector<std::string> { "antigo.xlsx", "pasta.xlsx" }));
}

TEST_F(ResultExportTest, ANewFileHasTheModeTheUsersMaskGivesAndAReplacedOneKeepsItsOwn) {
    // The mask 07777 strips the file type bits from st_mode and leaves the permissions. A failed
    // stat leaves the zeroed structure, so a missing file gives mode 0 and fails the comparison.
    const auto modeOf = [](const std::filesystem::path& path) {
        struct stat status {};
        ::stat(path.c_str(), &status);
        return status.st_mode & 07777;
    };
    // The mask belongs to the whole process, so the old value is kept and restored at the end for
    // the tests that follow. New files start from 0666: with 022 that gives 0644, with 027 it
    // gives 0640.
    const mode_t before = ::umask(022);
    writeCsv(sample(), m_folder / "novo.csv");
    writeXlsx(sample(), m_folder / "novo.xlsx");
    EXPECT_EQ(modeOf(m_folder / "novo.csv"), 0644u);
    EXPECT_EQ(modeOf(m_folder / "novo.xlsx"), 0644u);
    ::umask(027);
    writeXlsx(sample(), m_folder / "equipe.xlsx");
    EXPECT_EQ(modeOf(m_folder / "equipe.xlsx"), 0640u);
    // A file the user had shared with the group keeps its mode when replaced, whatever the mask says.
    ::umask(077);
    std::ofstream(m_folder / "compartilhado.csv") << "anterior";
    ::chmod((m_folder / "compartilhado.csv").c_str(), 0664);
    // Created under mask 077 the file would have 0600, and chmod, which ignores the mask, raised
    // it to 0664. Finding 0664 afterwards means the writer carried the old mode over; the changed
    // content proves that the file really was rewritten.
    writeCsv(sample(), m_folder / "compartilhado.csv");
    EXPECT_EQ(modeOf(m_folder / "compartilhado.csv"), 0664u);
    EXPECT_NE(read(m_folder / "compartilhado.csv"), "anterior");
    ::umask(before);
}

TEST_F(ResultExportTest, TheCsvTextOfEveryShareIsWhatASpreadsheetShowsForTheWorkbooksCell) {
    // Exact halves of a tenth (1 of 16 is 6,25%) and shares beside them.
    ResultWorkbook book = sample();
    auto& rows = book.tables[0].rows;
    rows.clear();
    const std::vector<std::pair<std::int64_t, std::int64_t>> shares {
        { 1, 16 }, { 3, 16 }, { 1, 80 }, { 3, 400 }, { 1, 8 },
        { 1, 3 },  { 2, 3 },  { 7, 40 }, { 0, 5 },   { 5, 5 },
    };
    for (const auto& [part, whole] : shares)
        rows.push_back({ std::string("Indicador"), std::string("Ótimo"), part,
                         ResultWorkbook::Share { part, whole }, std::int64_t { 0 } });
    writeCsv(book, m_folder / "r.csv");
    writeXlsx(book, m_folder / "r.xlsx");

    // The CSV's shares, in order: the fourth cell of each result row.
    std::vector<std::string> csv;
    std::istringstream lines(read(m_folder / "r.csv"));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> cells;
        std::istringstream cellStream(line);
        for (std::string cell; std::getline(cellStream, cell, ';');)
            cells.push_back(cell);
        // The header also has five cells and starts with "Indicador", so the second cell is needed
        // to tell it from the data rows. Splitting on plain semicolons is enough because the texts
        // in these rows contain none.
        if (cells.size() == 5 && cells[0] == "Indicador" && cells[1] == "Ótimo")
            csv.push_back(cells[3]);
    }
    // What a spreadsheet shows for each share cell of the workbook under its number format "0.0%": the
    // value to 15 significant digits, its tenths of a percent rounded half away from zero.
    const std::string script = "import sys, openpyxl, decimal\n"
                               "sheet = openpyxl.load_workbook(sys.argv[1])['Resultados']\n"
                               "for row in sheet.iter_rows(min_row=6, values_only=True):\n"
                               "    shown = decimal.Decimal('%.15g' % (row[3] * "
                               "100)).quantize(decimal.Decimal('0.1'), decimal.ROUND_HALF_UP)\n"
                               "    print(str(shown).replace('.', ',') + '%')\n";
    std::ofstream(m_folder / "shown.py") << script;
    std::string shown;
    if (FILE* pipe = ::popen(("/usr/bin/python3 " + (m_folder / "shown.py").string() + " " +
                              (m_folder / "r.xlsx").string() + " 2>&1")
                                 .c_str(),
                             "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            shown.append(buffer, n);
        ::pclose(pipe);
    }
    std::string expected;
    for (const auto& text : csv)
        expected += text + "\n";
    EXPECT_EQ(shown, expected);
    // Comparing the two formats is not enough, since both could round the same wrong way. The
    // fixed values settle the halves: 3 of 400 is 0.75% and must show as 0,8%, 1 of 80 is 1.25%
    // and must show as 1,3%.
    EXPECT_THAT(csv, ::testing::ElementsAre("6,3%", "18,8%", "1,3%", "0,8%", "12,5%", "33,3%", "66,7%",
                                            "17,5%", "0,0%", "100,0%"));
}

} // namespace
