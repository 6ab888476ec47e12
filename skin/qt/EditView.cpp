/*
 * Keeps a QLineEdit showing the text, caret and selection of an edit model, and sends mouse
 * selections back to it. Model changes come in through syncText and syncOptions. In the other
 * direction, an event hook notes the mouse button going down, and on its release
 * copySelectionToModel passes the new caret or selection on through input().
 */
#include "skin/qt/EditView.h"

#include "skin/qt/EventHook.h"
#include "skin/qt/FormView.h"
#include "skin/qt/Skin.h"
#include "skin/qt/Texts.h"

#include "toolkit/ui/Application.h"
#include "toolkit/ui/CustomEdit.h"
#include "toolkit/ui/MaskEdit.h"

#include <QLineEdit>

namespace pqv::skin {

EditView::EditView(FormView& form, ui::CustomEdit& edit)
    : ControlView(form, edit)
    , m_edit(edit)
    , m_line(new QLineEdit) {
    m_line->setContextMenuPolicy(Qt::NoContextMenu);
    m_line->setAcceptDrops(false);
    m_line->setDragEnabled(false);
    setWidget(m_line);
    new EventHook(m_line, [this](QEvent& event) {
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

QString EditView::shownText() const {
    if (auto* masked = dynamic_cast<const ui::MaskEdit*>(&m_edit))
        return toQString(masked->editText());
    return toQString(m_edit.text());
}

void EditView::syncText() {
    const QString text = shownText();
    // setText moves the cursor and drops the selection, so it is skipped when the text is already
    // the same.
    if (m_line->text() != text)
        m_line->setText(text);
    // Moving the caret while the button is held would break the selection being dragged.
    if (m_mouseDown)
        return;
    const int start = m_edit.selectionStart();
    const int length = m_edit.selectionLength();
    // The caret stands at the end where the selection grows (Shift+Left puts it at the start).
    if (length > 0 && m_edit.caretPosition() == start)
        m_line->setSelection(start + length, -length);
    else if (length > 0)
        m_line->setSelection(start, length);
    else
        m_line->setCursorPosition(m_edit.caretPosition());
}

void EditView::syncOptions() {
    m_line->setReadOnly(m_edit.readOnly());
    int length = m_edit.maxLength();
    if (auto* masked = dynamic_cast<const ui::MaskEdit*>(&m_edit); masked && masked->isMasked())
        length = static_cast<int>(shownText().size());
    // A limit shorter than the widget's text would cut it: a model limit of 5 with 8 characters in
    // the widget gives 8. Zero or less falls back to 32767, the QLineEdit default.
    m_line->setMaxLength(length > 0 ? std::max<int>(length, static_cast<int>(m_line->text().size())) : 32767);
    syncText();
}

void EditView::copySelectionToModel() {
    if (!m_edit.focused())
        return;
    // selectionStart is -1 without a selection, so the cursor position is used then.
    const int start =
        m_line->hasSelectedText() ? static_cast<int>(m_line->selectionStart()) : m_line->cursorPosition();
    const int length = static_cast<int>(m_line->selectedText().size());
    if (start == m_edit.selectionStart() && length == m_edit.selectionLength() &&
        (length > 0 || start == m_edit.caretPosition()))
        return;
    input().placeCaret(m_edit, start, length);
}

} // namespace pqv::skin
