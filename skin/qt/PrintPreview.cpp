/*
 * Runs a modal print preview of a report and adds a button that saves it as PDF. The preview
 * paints through paintReport whenever Qt asks for pages, while the save button goes through
 * writeReportPdf.
 */
#include "skin/qt/PrintPreview.h"

#include "skin/qt/ReportPainter.h"
#include "skin/qt/Texts.h"

#include "toolkit/ui/Report.h"

#include <QAction>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

#include <stdexcept>

namespace pqv::skin {

void runPrintPreview(QWidget* parent, const ui::Report& report) {
    QPrinter printer(QPrinter::HighResolution);
    // The margins are left, top, right and bottom, so the bottom one is 12 mm and the others 15
    // mm.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter));
    printer.setDocName(toQString(report.title));
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Visualizar impressão — %1").arg(toQString(report.title)));
    dialog.resize(900, 1000);
    // The handlers hold report and dialog by reference; this works because exec() below does not
    // return until the preview is closed.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&report](QPrinter* target) { paintReport(report, *target); });
    // The toolbar is looked up among the dialog's children; if none is found, the preview runs
    // without the save button.
    if (auto* toolbar = dialog.findChild<QToolBar*>()) {
        QAction* save = toolbar->addAction(QStringLiteral("Salvar PDF..."));
        save->setToolTip(QStringLiteral("Salvar o relatório como PDF"));
        QObject::connect(save, &QAction::triggered, &dialog, [&dialog, &report] {
            QString path = QFileDialog::getSaveFileName(&dialog, QStringLiteral("Salvar PDF"),
                                                        QStringLiteral("resultados.pdf"),
                                                        QStringLiteral("Documento PDF (*.pdf)"));
            if (path.isEmpty())
                return;
            // A typed "saida" becomes "saida.pdf", while "saida.PDF" is kept as it is.
            if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
                path += QStringLiteral(".pdf");
            // The preview's own button: its failure is told here, in the preview, which stays open.
            try {
                writeReportPdf(report, path);
            } catch (const std::exception& error) {
                QMessageBox::critical(&dialog, QStringLiteral("Erro"), QString::fromUtf8(error.what()));
            }
        });
    }
    dialog.exec();
}

} // namespace pqv::skin
