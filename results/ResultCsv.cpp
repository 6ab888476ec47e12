// The CSV form of the survey results export.
#include "results/ReplacingFile.h"
#include "results/ResultWorkbook.h"
#include "toolkit/ui/ShareText.h"

#include <cerrno>
#include <cstdio>
#include <fstream>

namespace pqv::results {

namespace {

// Spreadsheet programs can take a cell that begins with such a character as a formula, so csvText
// puts an apostrophe in front. Only the first character counts: "a=b" stays as it is.
bool looksLikeFormula(const std::string& text) {
    return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

std::string csvText(const std::string& text) {
    const std::string cell = looksLikeFormula(text) ? "'" + text : text;
    // Quotes are added only around a cell that holds the separator, a quote or a line break, and
    // inner quotes are doubled. The apostrophe is already in place, so =1;2 becomes "'=1;2".
    if (cell.find_first_of(";\"\r\n") == std::string::npos)
        return cell;
    std::string quoted = "\"";
    for (const char c : cell) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string csvCell(const ResultWorkbook::Cell& cell) {
    if (const auto* text = std::get_if<std::string>(&cell))
        return csvText(*text);
    // Counts bypass csvText, so a negative number gets no apostrophe.
    if (const auto* count = std::get_if<std::int64_t>(&cell))
        return std::to_string(*count);
    const auto& share = std::get<ResultWorkbook::Share>(cell);
    return ui::shareText(share.part, share.whole);
}

void line(std::string& out, const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            out += ';';
        out += cells[i];
    }
    out += "\r\n";
}

} // namespace

void writeCsv(const ResultWorkbook& workbook, const std::filesystem::path& path) {
    // The UTF-8 byte order mark lets Excel recognise the encoding and show accented letters
    // correctly.
    std::string out = "\xEF\xBB\xBF";
    line(out, { csvText(workbook.title) });
    for (const auto& [label, value] : workbook.criteria)
        line(out, { csvText(label), csvText(value) });
    for (const auto& table : workbook.tables) {
        out += "\r\n";
        line(out, { csvText(table.name) });
        for (const auto& [label, value] : table.about)
            line(out, { csvText(label), csvText(value) });
        std::vector<std::string> header;
        for (const auto& title : table.header)
            header.push_back(csvText(title));
        line(out, header);
        for (const auto& row : table.rows) {
            std::vector<std::string> cells;
            for (const auto& cell : row)
                cells.push_back(csvCell(cell));
            line(out, cells);
        }
    }

    // The whole text is built before the temporary file is created, so an error while building it
    // leaves nothing on the disk.
    ReplacingFile file(path);
    {
        std::ofstream stream(file.temporary(), std::ios::binary | std::ios::trunc);
        stream.write(out.data(), static_cast<std::streamsize>(out.size()));
        // Closing writes out what the stream still buffers, so the test after it also catches a
        // late failure such as a full disk.
        stream.close();
        if (!stream)
            ReplacingFile::fail(path, errno != 0 ? errno : EIO);
    }
    file.commit();
}

} // namespace pqv::results
