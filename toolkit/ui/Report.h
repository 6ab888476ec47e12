#pragma once

#include <string>
#include <vector>

namespace pqv::ui {

class Chart;
class LineChart;

// A table of a printed report: its columns, each with a share of the page's width (weight) and whether its
// texts stand at the right (numbers), and its rows of texts. A long text wraps inside its column.
struct ReportTable {
    struct Column {
        std::string title;
        double weight = 1;
        bool right = false;
    };
    std::vector<Column> columns;
    std::vector<std::vector<std::string>> rows;
};

// One part of a report, in the order it is printed: a heading, a paragraph, a table, or the picture of a
// chart of the screen as it shows now.
struct ReportBlock {
    enum class Kind { Heading, Text, Table, Chart, LineChart };
    Kind kind = Kind::Text;
    std::string text;
    ReportTable table;
    const Chart* chart = nullptr;
    const LineChart* lineChart = nullptr;
};

// A report that the user sees in a print preview, and prints or saves as a PDF from there: its title and
// the lines under it (what it covers) on the first page, its blocks, and on every page the text of when it
// was issued and the page's number. A4 portrait. The charts it shows must outlive the preview.
struct Report {
    std::string title;
    std::vector<std::string> subtitle;
    std::string issued;
    std::vector<ReportBlock> blocks;

    static ReportBlock heading(std::string text) {
        return { ReportBlock::Kind::Heading, std::move(text), {} };
    }
    static ReportBlock text(std::string text) { return { ReportBlock::Kind::Text, std::move(text), {} }; }
    static ReportBlock table(ReportTable table) { return { ReportBlock::Kind::Table, {}, std::move(table) }; }
    static ReportBlock picture(const Chart& chart) {
        ReportBlock block { ReportBlock::Kind::Chart, {}, {} };
        block.chart = &chart;
        return block;
    }
    static ReportBlock picture(const LineChart& chart) {
        ReportBlock block { ReportBlock::Kind::LineChart, {}, {} };
        block.lineChart = &chart;
        return block;
    }
};

} // namespace pqv::ui
