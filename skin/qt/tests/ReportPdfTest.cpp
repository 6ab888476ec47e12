// The printed report rendered to a PDF file offscreen and read back with pdftotext (poppler-utils): the
// title, the criteria, every indicator with its counts, and a page count that grows sensibly with them.
#include "SkinFixture.h"

#include "skin/qt/PrintPreview.h"
#include "skin/qt/ReportPainter.h"

#include "toolkit/ui/Chart.h"
#include "toolkit/ui/LineChart.h"
#include "toolkit/ui/Report.h"

#include <QAction>
#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include <gmock/gmock.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace pqv::skin::test {
namespace {

using ::testing::HasSubstr;

// What pdftotext reads of the file, the layout kept ("\f" between pages).
std::string pdfText(const QString& path) {
    // The shell runs this line. The quotes keep a path with spaces one argument, "-" sends the
    // text to standard output, and 2>&1 puts what pdftotext complains of into the returned text,
    // so a failed check shows it.
    const std::string command = "pdftotext -layout '" + path.toStdString() + "' - 2>&1";
    // pclose as the deleter ends the pipe and waits for the child on each way out. A unique_ptr
    // does not call its deleter on null, so a popen that failed needs no care of its own.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return {};
    std::string text;
    std::array<char, 4096> chunk {};
    // fread gives 0 at the end of the output, or on an error, and that ends the loop. The chunk
    // has no terminating zero, so the count read must go to append with it.
    while (std::size_t read = std::fread(chunk.data(), 1, chunk.size(), pipe.get()))
        text.append(chunk.data(), read);
    return text;
}

// pdftotext closes each page with a form feed, the last one too, so the form feeds are the pages
// and nothing is added to them. An empty text has 0 pages.
int pageCount(const std::string& text) {
    int pages = 0;
    for (const char c : text)
        pages += c == '\f';
    return pages;
}

// A report as the results screen makes it, of `indicators` indicators of four answers each, with a chart
// and a trend of twelve months.
struct SampleReport {
    // The same counts go in two ways: the table gets a row per indicator and answer, the chart a
    // series per answer with a value per indicator. Ten indicators make 40 rows and four series of
    // ten values.
    explicit SampleReport(int indicators) {
        static const char* const answers[] = { "Ótimo", "Bom", "Regular", "Ruim" };
        std::vector<std::string> names;
        std::vector<ui::Chart::Series> series;
        // The four series exist, still empty, before any indicator is read: the loop below reaches
        // them by the answer's index.
        for (int a = 0; a < 4; ++a)
            series.push_back({ answers[a], {}, {} });
        ui::ReportTable counts { { { "Indicador", 5 },
                                   { "Resposta", 2.6 },
                                   { "Quantidade", 1.3, true },
                                   { "Percentual", 1.3, true },
                                   { "Sem resposta", 1.4, true } },
                                 {} };
        for (int i = 0; i < indicators; ++i) {
            char name[64];
            // The first test builds this name again with the same format to look for it in the
            // PDF, so the two must change together.
            std::snprintf(name, sizeof name, "Indicador %02d da pesquisa de satisfação", i + 1);
            names.push_back(name);
            for (int a = 0; a < 4; ++a) {
                const int count = count_of(i, a);
                counts.rows.push_back({ name, answers[a], std::to_string(count), "25,0%", "3" });
                series[static_cast<std::size_t>(a)].values.push_back(count);
                // The tone runs in even steps from the first answer to the last: 0, 1/3, 2/3, 1.
                // With a whole 3 the division would give 0, 0, 0, 1.
                series[static_cast<std::size_t>(a)].tones.push_back(ui::Chart::Tone::at(a / 3.0));
            }
        }
        bars.setTitle("Respostas por indicador");
        bars.setData(names, series);

        std::vector<std::string> months;
        std::vector<ui::LineChart::Count> surveys;
        // Twelve labels from "01/2025" to "12/2025", with 41 to 52 surveys. Labels, counts and the
        // points below belong together by position, so all three need twelve entries.
        for (int m = 1; m <= 12; ++m) {
            months.push_back((m < 10 ? "0" : "") + std::to_string(m) + "/2025");
            surveys.push_back({ 40 + m, "" });
        }
        std::vector<ui::LineChart::Series> lines;
        for (int i = 0; i < indicators; ++i) {
            // Each line lacks its sixth month, so the trend is also drawn with a gap. The other
            // points are shares of 1: the first indicator goes from 0.50 to 0.61. The remainder by
            // 40 keeps sixty indicators in range: the fortieth ends at (50 + 39 + 11) / 100 = 1.00
            // and the next starts again at 0.50.
            ui::LineChart::Series line { names[static_cast<std::size_t>(i)], {} };
            for (int m = 0; m < 12; ++m)
                line.points.push_back(
                    m == 5 ? std::nullopt
                           : std::optional(ui::LineChart::Point { (50.0 + i % 40 + m) / 100.0, "" }));
            lines.push_back(std::move(line));
        }
        trend.setTitle("Respostas favoráveis por mês do evento");
        trend.setCountsTitle("Pesquisas respondidas por mês");
        trend.setNote("Respostas favoráveis: a primeira metade da escala.");
        trend.setData(months, lines, surveys);

        report.title = "Resultados da Pesquisa de Satisfação";
        report.subtitle = { "Filial: 0001 - Matriz - São Paulo", "Período: 01/01/2025 a 31/12/2025",
                            "Pesquisas: Pendentes, Fechadas" };
        report.issued = "Emitido em 04/01/2027 10:30 por SUPERVISOR";
        report.blocks = { ui::Report::heading("Respostas por indicador"),
                          ui::Report::table(counts),
                          ui::Report::heading("Gráfico"),
                          ui::Report::picture(bars),
                          ui::Report::heading("Evolução mensal"),
                          ui::Report::picture(trend),
                          ui::Report::heading("Respostas e observações"),
                          ui::Report::table(
                              { { { "Orçamento", 1.4 }, { "Observação", 4 } },
                                { { "2025000123", "Equipe chegou cedo e o buffet estava ótimo." } } }) };
    }
    // A different number for each pair of indicator and answer: 1000 to 1003 for the first
    // indicator, 1004 to 1007 for the second, 1236 to 1239 for the sixtieth. A count found in the
    // PDF thus stands for one row of the table. This holds only while an indicator has no more
    // than four answers.
    static int count_of(int indicator, int answer) { return 1000 + indicator * 4 + answer; }

    // Members are destroyed in reverse order, so the report and its blocks go before the two
    // charts its pictures are made from.
    ui::Chart bars;
    ui::LineChart trend;
    ui::Report report;
};

using ReportPdfTest = SkinFixture;

TEST_F(ReportPdfTest, ThePdfOfTenAndOfSixtyIndicatorsHoldsTheTitleCriteriaEveryIndicatorAndCount) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    int tenPages = 0;
    // Ten comes first: its page count is kept in tenPages, and the run of sixty is measured
    // against it.
    for (const int indicators : { 10, 60 }) {
        SCOPED_TRACE(std::to_string(indicators) + " indicators");
        SampleReport sample(indicators);
        const QString path = folder.filePath(QStringLiteral("relatorio-%1.pdf").arg(indicators));
        writeReportPdf(sample.report, path);
        const std::string text = pdfText(path);
        // An assertion, not an expectation: if pdftotext did not run, the text holds only its
        // error message, and the hundreds of checks below would all fail for that one reason.
        ASSERT_THAT(text, HasSubstr("Resultados da Pesquisa de Satisfação"));
        EXPECT_THAT(text, HasSubstr("Filial: 0001 - Matriz - São Paulo"));
        EXPECT_THAT(text, HasSubstr("Período: 01/01/2025 a 31/12/2025"));
        EXPECT_THAT(text, HasSubstr("Respostas e observações"));
        EXPECT_THAT(text, HasSubstr("Equipe chegou cedo e o buffet estava ótimo."));
        for (int i = 0; i < indicators; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "Indicador %02d da pesquisa de satisfação", i + 1);
            EXPECT_THAT(text, HasSubstr(name));
            // The spaces on both sides make the count a cell of its own, not digits inside a
            // longer number. They come from the layout that pdftotext was told to keep.
            for (int a = 0; a < 4; ++a)
                EXPECT_THAT(text, HasSubstr(" " + std::to_string(SampleReport::count_of(i, a)) + " "));
        }
        // Every page has its number of the whole and the issue date.
        const int pages = pageCount(text);
        // With no pages at all this loop would check nothing and the dates below would agree at
        // zero; the lower bounds on the pages catch that case.
        for (int page = 1; page <= pages; ++page)
            EXPECT_THAT(text, HasSubstr("Página " + std::to_string(page) + " de " + std::to_string(pages)));
        // Each search starts one character after the last find, so this counts every occurrence.
        // As many dates as pages means none is missing and none is extra.
        std::size_t issued = 0;
        for (auto at = text.find("Emitido em 04/01/2027 10:30"); at != std::string::npos;
             at = text.find("Emitido em 04/01/2027 10:30", at + 1))
            ++issued;
        EXPECT_EQ(issued, static_cast<std::size_t>(pages));
        // Ten indicators: the table, the chart, the trend and the observations on a few pages; sixty: the
        // table runs over several pages more, and the chart and the trend take a page each at most.
        if (indicators == 10) {
            EXPECT_GE(pages, 2);
            EXPECT_LE(pages, 4);
            tenPages = pages;
        } else {
            // If ten indicators took 3 pages, sixty must take at least 7: the 50 more indicators
            // bring 200 more table rows.
            EXPECT_GT(pages, tenPages + 3);
            EXPECT_LE(pages, 14);
        }
    }
}

TEST_F(ReportPdfTest, APdfThatCannotBeWrittenIsAClearError) {
    SampleReport sample(2);
    try {
        // Only a std::runtime_error is accepted. A normal return reaches FAIL, and an exception of
        // another type leaves the test, which gtest reports as a failure.
        writeReportPdf(sample.report, QStringLiteral("/nonexistent-folder/relatorio.pdf"));
        FAIL() << "a PDF was written into a folder that does not exist";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(),
                    HasSubstr("Não foi possível gravar o arquivo /nonexistent-folder/relatorio.pdf"));
    }
}

TEST_F(ReportPdfTest, ThePreviewShowsTheReportWithItsPdfCommandAndCloses) {
    SampleReport sample(10);
    QStringList actions;
    QString title;
    int pages = 0;
    // The preview is modal: what it shows is read from inside its loop, and then it is closed.
    QTimer::singleShot(0, qApp, [&] {
        // The timer can fire before the dialog is the active modal widget, so events are handled
        // until it is. The limit is on turns, each of 20 ms at most.
        for (int turn = 0; turn < 200 && !QApplication::activeModalWidget(); ++turn)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!preview)
            return;
        title = preview->windowTitle();
        if (auto* toolbar = preview->findChild<QToolBar*>())
            for (QAction* action : toolbar->actions())
                actions << action->text();
        if (auto* widget = preview->findChild<QPrintPreviewWidget*>())
            pages = widget->pageCount();
        // This ends the preview's loop and lets runPrintPreview return. The title, the actions and
        // the page count were copied before it, as the checks run once the dialog has closed.
        preview->reject();
    });
    // This call blocks until the step above has closed the dialog, so the timer has to be set
    // before it.
    runPrintPreview(nullptr, sample.report);
    EXPECT_EQ(title, QStringLiteral("Visualizar impressão — Resultados da Pesquisa de Satisfação"));
    EXPECT_TRUE(actions.contains(QStringLiteral("Salvar PDF...")));
    EXPECT_GE(pages, 2);
}

} // namespace
} // namespace pqv::skin::test
