#pragma once

class QString;
class QWidget;

namespace pqv::ui {
struct Report;
}

namespace pqv::skin {

// Qt's print preview of the report on an A4 portrait page (ReportPainter), over the parent window: the user
// pages through it, prints it, or saves it as a PDF ("Salvar PDF...", which asks where). Returns when the
// preview is closed.
void runPrintPreview(QWidget* parent, const ui::Report& report);

} // namespace pqv::skin
