/*
 * Shows a DBText's text in a label, copied afresh by syncText() when the base class passes on a
 * change.
 */
#include "skin/qt/DataTextView.h"

#include "skin/qt/Texts.h"

#include "toolkit/ui/DBText.h"

#include <QLabel>

namespace pqv::skin {

DataTextView::DataTextView(FormView& form, ui::DBText& text)
    : ControlView(form, text)
    , m_model(text)
    , m_text(new QLabel) {
    // By default QLabel would render text resembling HTML as markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setWidget(m_text);
}

void DataTextView::syncText() {
    m_text->setText(toQString(m_model.text()));
}

} // namespace pqv::skin
