// The .xlsx form of the survey results export, written with libxlsxwriter.
#include "results/ResultWorkbook.h"

#include "results/ReplacingFile.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace pqv::results {

namespace {

// Characters of a text, for a column's width.
std::size_t characters(const std::string& text) {
    // Counts the bytes that do not continue a UTF-8 sequence, those not of the form 10xxxxxx.
    // "não" has 4 bytes but counts as 3.
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The formats belong to the workbook and are freed when it is closed.
struct Formats {
    lxw_format* title;
    lxw_format* bold;
    lxw_format* share;
};

// Lays out a sheet from the top: title, the criteria common to all sheets, the table's own lines,
// a blank row, the header and then the data, with row always at the next free line.
void writeSheet(lxw_worksheet* sheet, const ResultWorkbook& workbook, const ResultWorkbook::Table& table,
                const Formats& formats) {
    lxw_row_t row = 0;
    worksheet_write_string(sheet, row++, 0, workbook.title.c_str(), formats.title);
    for (const auto& lines : { &workbook.criteria, &table.about })
        for (const auto& [label, value] : *lines) {
            worksheet_write_string(sheet, row, 0, label.c_str(), formats.bold);
            worksheet_write_string(sheet, row++, 1, value.c_str(), nullptr);
        }
    ++row;
    // No column is counted narrower than 8 characters, even under a short header.
    std::vector<std::size_t> widths(table.header.size(), 8);
    for (std::size_t column = 0; column < table.header.size(); ++column) {
        worksheet_write_string(sheet, row, static_cast<lxw_col_t>(column), table.header[column].c_str(),
                               formats.bold);
        widths[column] = std::max(widths[column], characters(table.header[column]));
    }
    ++row;
    for (const auto& cells : table.rows) {
        for (std::size_t column = 0; column < cells.size(); ++column) {
            const auto col = static_cast<lxw_col_t>(column);
            const ResultWorkbook::Cell& cell = cells[column];
            if (const auto* text = std::get_if<std::string>(&cell)) {
                worksheet_write_string(sheet, row, col, text->c_str(), nullptr);
                // A row may have more cells than the header: the extra ones are written but have
                // no width to adjust. A long text widens its column to 60 characters at most.
                if (column < widths.size())
                    widths[column] = std::max(widths[column], std::min<std::size_t>(characters(*text), 60));
            } else if (const auto* count = std::get_if<std::int64_t>(&cell)) {
                // Spreadsheet numbers are doubles, exact for whole counts up to 2^53.
                worksheet_write_number(sheet, row, col, static_cast<double>(*count), nullptr);
            } else {
                // The fraction itself is stored and the format turns it into a percentage, so 1 of
                // 4 is stored as 0.25 and shown as 25.0%.
                worksheet_write_number(sheet, row, col, std::get<ResultWorkbook::Share>(cell).fraction(),
                                       formats.share);
            }
        }
        ++row;
    }
    // Two characters of margin are added: a column whose longest text is "Quantidade", 10
    // characters, is set to 12.
    for (std::size_t column = 0; column < widths.size(); ++column)
        worksheet_set_column(sheet, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column),
                             static_cast<double>(widths[column] + 2), nullptr);
}

} // namespace

void writeXlsx(const ResultWorkbook& workbook, const std::filesystem::path& path) {
    ReplacingFile file(path);
    lxw_workbook* book = workbook_new(file.temporary().c_str());
    // ENOMEM stands in when errno gives no reason. The code below uses the book, so fail() must
    // not return.
    if (book == nullptr)
        ReplacingFile::fail(path, errno != 0 ? errno : ENOMEM);
    Formats formats { workbook_add_format(book), workbook_add_format(book), workbook_add_format(book) };
    format_set_bold(formats.title);
    format_set_font_size(formats.title, 14);
    format_set_bold(formats.bold);
    // A spreadsheet shows the fraction rounded as ui::shareText writes it on the screen and in the CSV.
    format_set_num_format(formats.share, "0.0%");
    for (const auto& table : workbook.tables) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, table.name.c_str());
        // The library gives no sheet for a name it refuses, such as a duplicate or one over 31
        // characters. The book is closed before the throw because closing also frees it.
        if (sheet == nullptr) {
            workbook_close(book);
            throw std::runtime_error("A planilha \"" + table.name + "\" não pôde ser criada.");
        }
        writeSheet(sheet, workbook, table, formats);
    }
    // The library writes the file's contents only on closing, so this result tells whether the
    // export succeeded, and commit() must come after it.
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR)
        throw std::runtime_error("Não foi possível gravar o arquivo \"" + path.string() +
                                 "\": " + lxw_strerror(result) + ".");
    file.commit();
}

} // namespace pqv::results
