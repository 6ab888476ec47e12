/*
 * Shows the model's memo in a QPlainTextEdit and carries mouse selections back to the model. The
 * sync methods push text, caret, selection and options into the edit; a mouse release reads the
 * edit's cursor and hands it to input(). The two sides count line ends differently, so positions
 * cross through toQtPosition or toModelPosition. m_mouseDown ties the directions together: while
 * it is set, the model's caret is not pushed.
 */
#include "skin/qt/MemoView.h"

#include "skin/qt/EventHook.h"
#include "skin/qt/FormView.h"
#include "skin/qt/Skin.h"
#include "skin/qt/Texts.h"

#include "toolkit/ui/Application.h"
#include "toolkit/ui/Memo.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

namespace pqv::skin {

// Counts the characters before position, leaving out a '\r' that a '\n' follows. In "ab\r\ncd" the
// model position 4 (before c) gives 3; a position past the end gives the length of the shown text.
int MemoView::toQtPosition(const QString& modelText, int position) {
    int result = 0;
    for (int i = 0; i < position && i < modelText.size(); ++i) {
        if (modelText[i] == u'\r' && i + 1 < modelText.size() && modelText[i + 1] == u'\n')
            continue;
        ++result;
    }
    return result;
}

// Walks the model's text until enough shown characters are counted. In "ab\r\ncd" position 2 stops
// before the '\r' and gives 2, while 3 passes the whole "\r\n" and gives 4, so the result never
// falls inside a line end.
int MemoView::toModelPosition(const QString& modelText, int position) {
    int qt = 0;
    int i = 0;
    for (; i < modelText.size() && qt < position; ++i) {
        if (modelText[i] == u'\r' && i + 1 < modelText.size() && modelText[i + 1] == u'\n')
            continue;
        ++qt;
    }
    return i;
}

MemoView::MemoView(FormView& form, ui::Memo& memo)
    : ControlView(form, memo)
    , m_memo(memo)
    , m_text(new QPlainTextEdit) {
    m_text->setContextMenuPolicy(Qt::NoContextMenu);
    m_text->setAcceptDrops(false);
    m_text->setTabChangesFocus(false);
    setWidget(m_text);
    new EventHook(m_text->viewport(), [this](QEvent& event) {
        if (event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonDblClick)
            m_mouseDown = true;
        if (event.type() == QEvent::MouseButtonRelease && m_mouseDown) {
            m_mouseDown = false;
            if (attached())
                copySelectionToModel();
        }
        return false;
    });
}

void MemoView::syncText() {
    const QString model = toQString(m_memo.text());
    QString shown = model;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // setPlainText resets the cursor and the undo history, so it runs only when the text really
    // differs.
    if (m_text->toPlainText() != shown)
        m_text->setPlainText(shown);
    // During a drag the edit's selection is newer than the model's; setting the cursor here would
    // disturb it.
    if (m_mouseDown)
        return;
    QTextCursor cursor = m_text->textCursor();
    const int start = toQtPosition(model, m_memo.selectionStart());
    const int end = toQtPosition(model, m_memo.selectionStart() + m_memo.selectionLength());
    const int caret = toQtPosition(model, m_memo.caretPosition());
    if (m_memo.selectionLength() > 0) {
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
    } else {
        cursor.setPosition(caret);
    }
    m_text->setTextCursor(cursor);
}

void MemoView::syncOptions() {
    m_text->setReadOnly(m_memo.readOnly());
    syncText();
}

void MemoView::syncAppearance() {
    ControlView::syncAppearance();
    m_text->setLineWrapMode(m_memo.wordWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    m_text->setFrameShape(m_memo.borderStyle() == ui::BorderStyle::Single ? QFrame::StyledPanel
                                                                          : QFrame::NoFrame);
}

void MemoView::copySelectionToModel() {
    if (!m_memo.focused())
        return;
    const QString model = toQString(m_memo.text());
    const QTextCursor cursor = m_text->textCursor();
    const int start = toModelPosition(model, cursor.selectionStart());
    const int end = toModelPosition(model, cursor.selectionEnd());
    input().placeCaret(m_memo, start, end - start);
}

} // namespace pqv::skin
