/*
 * Lays a report out from top to bottom on a paged device and paints it, or writes it to a PDF
 * file. ReportLayout runs twice over the same blocks: first without a painter, to count the pages,
 * then with one, when the footers can show the total. Both runs share the cursor m_y and must
 * break pages at the same places, so measuring, room() and each advance of m_y happen whether or
 * not there is a painter. Charts are built by the screen views' fill() functions and scaled onto
 * the page as pictures.
 */
#include "skin/qt/ReportPainter.h"

#include "skin/qt/ChartView.h"
#include "skin/qt/LineChartView.h"
#include "skin/qt/Texts.h"

#include "toolkit/ui/Chart.h"
#include "toolkit/ui/LineChart.h"
#include "toolkit/ui/Report.h"

#include <QAbstractTextDocumentLayout>
#include <QChart>
#include <QFile>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QLegend>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace pqv::skin {

namespace {

// The width the charts are laid out at before they are scaled to the page, in screen pixels: their fonts
// keep the size they have on the screen relative to that width.
constexpr double chartLayoutWidth = 900;

QFont font(double points, bool bold = false) {
    QFont shown(QStringLiteral("DejaVu Sans"));
    shown.setPointSizeF(points);
    shown.setBold(bold);
    // Letters as they are, without ligatures, so that a PDF's text reads and searches as it was written.
    shown.setStyleStrategy(QFont::PreferNoShaping);
    return shown;
}

// A chart drawn in a scene of its own, for a picture.
class ChartPicture {
public:
    // The scene owns the chart once it is added. The chart's own legend is hidden because fill()
    // returns the legend as rich text, which is drawn under the picture, and animations are off
    // because the scene is rendered once, straight after it is filled.
    ChartPicture()
        : m_chart(new QChart) {
        m_scene.addItem(m_chart);
        m_chart->legend()->hide();
        m_chart->setBackgroundRoundness(0);
        m_chart->setMargins(QMargins(4, 4, 4, 0));
        m_chart->setAnimationOptions(QChart::NoAnimation);
    }
    QChart& chart() { return *m_chart; }
    // Draws the chart into the target, laid out at the layout width and the target's proportions.
    void draw(QPainter& painter, const QRectF& target) {
        // A target of 1800 x 860 gives a layout of 900 x 430, which render() then enlarges twice.
        // Equal proportions on both sides keep the picture from being stretched or given empty
        // margins.
        const double layoutHeight = chartLayoutWidth * target.height() / target.width();
        m_chart->setGeometry(QRectF(0, 0, chartLayoutWidth, layoutHeight));
        m_scene.setSceneRect(0, 0, chartLayoutWidth, layoutHeight);
        m_scene.render(&painter, target, QRectF(0, 0, chartLayoutWidth, layoutHeight));
    }

private:
    QGraphicsScene m_scene;
    QChart* m_chart; // the scene's
};

class ReportLayout {
public:
    ReportLayout(const ui::Report& report, QPagedPaintDevice& device)
        : m_report(report)
        , m_device(device)
        , m_width(device.width())
        , m_footerTop(device.height() - mm(9)) {}

    // Lays the report out, painting it when a painter is given; returns the number of pages.
    int run(QPainter* painter, int pages) {
        // Everything a run changes is reset here, so the counting and the painting run start
        // alike.
        m_painter = painter;
        m_pages = pages;
        m_page = 1;
        m_y = 0;
        title();
        const auto& blocks = m_report.blocks;
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            const ui::ReportBlock& block = blocks[b];
            switch (block.kind) {
            case ui::ReportBlock::Kind::Heading:
                // The heading is told how much of the next block must stay with it; a heading at
                // the end of the report needs nothing more.
                heading(block.text, b + 1 < blocks.size() ? startHeight(blocks[b + 1]) : 0);
                break;
            case ui::ReportBlock::Kind::Text:
                paragraph(toQString(block.text), font(9));
                break;
            case ui::ReportBlock::Kind::Table:
                table(block.table);
                break;
            case ui::ReportBlock::Kind::Chart:
                if (block.chart)
                    barChart(*block.chart);
                break;
            case ui::ReportBlock::Kind::LineChart:
                if (block.lineChart)
                    lineChart(*block.lineChart);
                break;
            }
        }
        footer();
        return m_page;
    }

private:
    // Device units for a length: at 300 dots per inch, 25.4 mm are 300 units and 9 mm about 106.
    double mm(double millimetres) const { return millimetres * m_device.logicalDpiY() / 25.4; }
    double left() const { return m_footerTop - m_y; }

    double textHeight(const QString& text, const QFont& shown, double width,
                      int flags = Qt::TextWordWrap) const {
        // Measured for the device and not the screen, so that the height agrees with what the
        // painter draws there. The rectangle is practically endless downwards, so only the width
        // makes the text wrap.
        const QFontMetricsF metrics(shown, &m_device);
        return metrics.boundingRect(QRectF(0, 0, width, 1e9), flags, text).height();
    }

    void newPage() {
        // The footer belongs to the page being left, so it is painted before the device moves on.
        // The counting run only raises the number, without adding a page to the device.
        footer();
        if (m_painter)
            m_device.newPage();
        ++m_page;
        m_y = 0;
    }
    // A new page unless `height` fits in what is left of this one (a page just begun takes anything).
    void room(double height) {
        if (m_y > 0 && height > left())
            newPage();
    }

    void footer() {
        if (!m_painter)
            return;
        QPainter& p = *m_painter;
        // Saved and restored, so that the footer's pen and font do not carry over into the text of
        // the next page. A pen of width 0 draws the thinnest line the device has.
        p.save();
        p.setPen(QPen(QColor(0x99, 0x99, 0x99), 0));
        p.drawLine(QPointF(0, m_footerTop + mm(2)), QPointF(m_width, m_footerTop + mm(2)));
        p.setPen(Qt::black);
        p.setFont(font(8));
        const QRectF line(0, m_footerTop + mm(3), m_width, mm(5));
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, toQString(m_report.issued));
        p.drawText(line, Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Página %1 de %2").arg(m_page).arg(std::max(m_pages, m_page)));
        p.restore();
    }

    void text(const QRectF& area, const QString& shown, const QFont& with, int flags) {
        if (!m_painter)
            return;
        m_painter->setFont(with);
        m_painter->drawText(area, flags, shown);
    }

    void title() {
        const QString shown = toQString(m_report.title);
        const double height = textHeight(shown, font(15, true), m_width);
        text(QRectF(0, m_y, m_width, height), shown, font(15, true), Qt::TextWordWrap);
        m_y += height + mm(2);
        for (const std::string& line : m_report.subtitle)
            paragraph(toQString(line), font(9), mm(0.5));
        // Only the line depends on the painter; the 4 mm after it are added in both runs.
        if (m_painter) {
            m_painter->setPen(QPen(Qt::black, mm(0.3)));
            m_painter->drawLine(QPointF(0, m_y + mm(1)), QPointF(m_width, m_y + mm(1)));
        }
        m_y += mm(4);
    }

    // The height of the start of a block that a heading before it is kept with: a picture whole, the first
    // lines of a text or a table.
    double startHeight(const ui::ReportBlock& block) const {
        switch (block.kind) {
        case ui::ReportBlock::Kind::Chart:
            // A chart without categories draws nothing, so it claims no room; the test must match
            // the one at the start of barChart(), as the one below must match lineChart().
            return block.chart && !block.chart->categories().empty() ? barHeight(*block.chart) : 0;
        case ui::ReportBlock::Kind::LineChart:
            return block.lineChart && !block.lineChart->categories().empty()
                       ? pictureHeight(linesLayout) + pictureHeight(countsLayout)
                       : 0;
        default:
            // A fixed estimate, enough for a few lines, which saves laying the block out in
            // advance.
            return mm(15);
        }
    }

    void heading(const std::string& caption, double following) {
        const QString shown = toQString(caption);
        const double height = textHeight(shown, font(11.5, true), m_width);
        // Kept with the start of what follows it.
        room(height + mm(4) + following);
        m_y += mm(2);
        text(QRectF(0, m_y, m_width, height), shown, font(11.5, true), Qt::TextWordWrap);
        m_y += height + mm(2);
    }

    // A negative `after` stands for the usual gap of 2 mm, while 0 really means no gap; the
    // subtitle lines pass 0.5 mm to stay close together.
    void paragraph(const QString& shown, const QFont& with, double after = -1) {
        const double height = textHeight(shown, with, m_width);
        room(height);
        text(QRectF(0, m_y, m_width, height), shown, with, Qt::TextWordWrap);
        m_y += height + (after < 0 ? mm(2) : after);
    }

    void table(const ui::ReportTable& table) {
        if (table.columns.empty())
            return;
        // The columns share the page width by weight: weights 1, 1 and 2 on 180 mm give 45, 45 and
        // 90 mm.
        double weights = 0;
        for (const auto& column : table.columns)
            weights += column.weight;
        std::vector<double> widths;
        for (const auto& column : table.columns)
            widths.push_back(m_width * column.weight / weights);
        const double pad = mm(1.2);
        const QFont body = font(8.5);
        const QFont bold = font(8.5, true);
        // The tallest wrapped cell sets the height of the row, with padding above and below. Cells
        // beyond the last column are ignored, and a row with fewer cells leaves the rest blank.
        // The width used for measuring must equal the one drawRow paints in, or the text would
        // wrap differently.
        const auto rowHeight = [&](const std::vector<QString>& cells, const QFont& with) {
            double highest = 0;
            for (std::size_t c = 0; c < cells.size() && c < widths.size(); ++c)
                highest = std::max(highest, textHeight(cells[c], with, widths[c] - 2 * pad));
            return highest + 2 * pad;
        };
        std::vector<QString> header;
        for (const auto& column : table.columns)
            header.push_back(toQString(column.title));
        const double headerHeight = rowHeight(header, bold);
        // Paints the row at m_y and moves below it; without a painter it only moves, which keeps
        // the page count right.
        const auto drawRow = [&](const std::vector<QString>& cells, const QFont& with, double height,
                                 bool shaded) {
            if (m_painter) {
                QPainter& p = *m_painter;
                if (shaded)
                    p.fillRect(QRectF(0, m_y, m_width, height), QColor(0xee, 0xee, 0xee));
                double x = 0;
                for (std::size_t c = 0; c < cells.size() && c < widths.size(); ++c) {
                    const int align = table.columns[c].right ? Qt::AlignRight : Qt::AlignLeft;
                    text(QRectF(x + pad, m_y + pad, widths[c] - 2 * pad, height - 2 * pad), cells[c], with,
                         align | Qt::AlignTop | Qt::TextWordWrap);
                    x += widths[c];
                }
                p.setPen(QPen(QColor(0xbb, 0xbb, 0xbb), 0));
                p.drawLine(QPointF(0, m_y + height), QPointF(m_width, m_y + height));
                p.setPen(Qt::black);
            }
            m_y += height;
        };
        // The header and at least the first row together.
        std::vector<QString> first;
        if (!table.rows.empty())
            for (const auto& cell : table.rows.front())
                first.push_back(toQString(cell));
        // Without this a header could be left alone at the foot of a page, with its first row on
        // the next.
        room(headerHeight + (first.empty() ? 0 : rowHeight(first, body)));
        drawRow(header, bold, headerHeight, true);
        for (const auto& row : table.rows) {
            std::vector<QString> cells;
            for (const auto& cell : row)
                cells.push_back(toQString(cell));
            const double height = rowHeight(cells, body);
            // A row is not split: one that does not fit moves whole to a new page, below a
            // repeated header.
            if (height > left()) {
                newPage();
                drawRow(header, bold, headerHeight, true);
            }
            drawRow(cells, body, height, false);
        }
        m_y += mm(3);
    }

    // A legend in rich text, as wide as the page.
    void legend(const QString& html) {
        if (html.isEmpty())
            return;
        QTextDocument document;
        // Makes the document measure its fonts at the device's resolution; at screen resolution
        // the text would come out tiny on a page of 300 dots per inch.
        document.documentLayout()->setPaintDevice(&m_device);
        document.setDefaultFont(font(8));
        document.setHtml(QStringLiteral("<div align=\"center\">%1</div>").arg(html));
        // The width must be set before the size is read, since the height depends on where the
        // lines wrap.
        document.setTextWidth(m_width);
        const double height = document.size().height();
        room(height);
        if (m_painter) {
            m_painter->save();
            // drawContents() paints from the origin, so the origin is moved to the current
            // position.
            m_painter->translate(0, m_y);
            document.drawContents(m_painter);
            m_painter->restore();
        }
        m_y += height + mm(2);
    }

    // A picture of `layoutHeight` for the layout width, as wide as the page, at most as high as a page.
    double pictureHeight(double layoutHeight) const {
        // On a page 180 mm wide, a layout height of 430 becomes 180 * 430 / 900 = 86 mm. The upper
        // limit leaves 25 mm of the page for a heading that is kept with the picture.
        return std::min(m_width * layoutHeight / chartLayoutWidth, m_footerTop - mm(25));
    }

    // Room for every bar's name: the chart grows with the number of bars.
    double barHeight(const ui::Chart& model) const {
        // Each bar adds 26 layout units to a base of 90: 10 bars make 350, which is 70 mm on a
        // page 180 mm wide. Up to 6 bars stay at the minimum of 260, and from 45 bars on the
        // height stays at 1250.
        return pictureHeight(
            std::clamp(90.0 + 26.0 * static_cast<double>(model.categories().size()), 260.0, 1250.0));
    }

    void barChart(const ui::Chart& model) {
        if (model.categories().empty())
            return;
        const double height = barHeight(model);
        room(height);
        ChartPicture picture;
        picture.chart().setTitle(toQString(model.title()));
        // The chart is filled in the counting run too, because the legend it returns takes up
        // height on the page.
        const QString legendHtml = ChartView::fill(model, picture.chart());
        if (m_painter)
            picture.draw(*m_painter, QRectF(0, m_y, m_width, height));
        m_y += height + mm(1);
        legend(legendHtml);
    }

    void lineChart(const ui::LineChart& model) {
        if (model.categories().empty())
            return;
        const double linesHeight = pictureHeight(linesLayout);
        const double countsHeight = pictureHeight(countsLayout);
        // Both pictures are asked for in one piece, so the lines and the counts below them stay on
        // the same page.
        room(linesHeight + countsHeight);
        ChartPicture lines, counts;
        lines.chart().setTitle(toQString(model.title()));
        counts.chart().setTitle(toQString(model.countsTitle()));
        const QString legendHtml = LineChartView::fill(model, lines.chart(), counts.chart());
        if (m_painter) {
            lines.draw(*m_painter, QRectF(0, m_y, m_width, linesHeight));
            counts.draw(*m_painter, QRectF(0, m_y + linesHeight, m_width, countsHeight));
        }
        m_y += linesHeight + countsHeight + mm(1);
        legend(legendHtml);
        if (!model.note().empty())
            paragraph(toQString(model.note()), font(8));
    }

    // Heights of the two pictures in layout units, for a width of chartLayoutWidth.
    static constexpr double linesLayout = 430;
    static constexpr double countsLayout = 170;

    const ui::Report& m_report;
    QPagedPaintDevice& m_device;
    double m_width;
    double m_footerTop;
    // Null during the counting run; each drawing step tests it.
    QPainter* m_painter = nullptr;
    int m_pages = 0;
    int m_page = 1;
    // Distance from the top of the page's drawing area to the next free position, in device units.
    double m_y = 0;
};

} // namespace

void paintReport(const ui::Report& report, QPagedPaintDevice& device) {
    ReportLayout layout(report, device);
    // Counts the pages before the painter exists; the second run needs the total for its first
    // footer already.
    const int pages = layout.run(nullptr, 0);
    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing);
    layout.run(&painter, pages);
}

void writeReportPdf(const ui::Report& report, const QString& path) {
    // QSaveFile writes to a temporary file and puts it in place only at commit(), so a failure on
    // the way leaves an existing file at that path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("Não foi possível gravar o arquivo " + path.toStdString() + ": " +
                                 file.errorString().toStdString() + ".");
    {
        // The inner scope destroys the writer before commit() closes the file it writes to.
        QPdfWriter writer(&file);
        writer.setResolution(300);
        writer.setTitle(toQString(report.title));
        writer.setCreator(QStringLiteral("Pesquisa de Satisfação"));
        // The margins are left, top, right and bottom, which leaves a drawing area of 180 x 270 mm
        // on A4.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter));
        paintReport(report, writer);
    }
    if (!file.commit())
        throw std::runtime_error("Não foi possível gravar o arquivo " + path.toStdString() + ": " +
                                 file.errorString().toStdString() + ".");
}

} // namespace pqv::skin
