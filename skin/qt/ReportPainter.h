#pragma once

class QPagedPaintDevice;
class QString;

namespace pqv::ui {
struct Report;
}

namespace pqv::skin {

// Lays a report out on the pages of a paged device (a printer, a PDF writer) and paints it: the title and
// the lines under it on the first page, then the blocks in order, a heading kept with what follows it, a
// table as wide as the page whose long texts wrap inside their columns and whose header comes again on
// each page it continues on, the charts as pictures drawn with Qt Charts (ChartView, LineChartView) with
// their legends; at the foot of every page the time it was issued and "Página N de M".
void paintReport(const ui::Report& report, QPagedPaintDevice& device);

// The report as a PDF file, A4 portrait, written whole; raises std::runtime_error with a Portuguese message
// when the file cannot be written.
void writeReportPdf(const ui::Report& report, const QString& path);

} // namespace pqv::skin
