#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace pqv::results {

// What the survey results export: a title, the filter criteria (label and value) written above the
// results, and the tables as the screen shows them.
struct ResultWorkbook {
    // A cell: a text, a count, or a share (a count of a whole, shown as a percentage with one decimal).
    struct Share {
        std::int64_t part = 0;
        std::int64_t whole = 1;
        double fraction() const {
            return whole == 0 ? 0 : static_cast<double>(part) / static_cast<double>(whole);
        }
        bool operator==(const Share&) const = default;
    };
    using Cell = std::variant<std::string, std::int64_t, Share>;
    struct Table {
        std::string name;
        std::vector<std::string> header;
        std::vector<std::vector<Cell>> rows;
        // What the table is of (label and value), written between the criteria and the header.
        std::vector<std::pair<std::string, std::string>> about;
    };

    std::string title;
    std::vector<std::pair<std::string, std::string>> criteria;
    std::vector<Table> tables;
};

// An .xlsx workbook (libxlsxwriter): one sheet per table, named after it, the title and the criteria at
// its top, what the table is of below them, then the table with a bold header. The file appears under its
// name whole or not at all; a file that cannot be written raises std::runtime_error with a Portuguese message
// naming it.
void writeXlsx(const ResultWorkbook& workbook, const std::filesystem::path& path);

// A CSV file that a Brazilian spreadsheet opens as it is: UTF-8 with a byte-order mark, ";" between cells,
// CRLF line ends, a share as the screen shows it (ui::shareText, "45,3%"). The title and the criteria come
// first, then each table under its name and what it is of, a blank line between parts. Cells holding ";",
// quotes or line breaks are quoted; a text that a spreadsheet would take for a formula (starting with "=",
// "+", "-", "@", a tab or a carriage return) starts with an apostrophe. Written whole or not at all, as
// writeXlsx.
void writeCsv(const ResultWorkbook& workbook, const std::filesystem::path& path);

} // namespace pqv::results
