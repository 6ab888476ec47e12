/*
 * Lays out a modal box from a message request and turns a click or an accelerator key into the
 * index of a button. The constructor creates the buttons in the request's order and ties each to
 * choose, which stores the index and ends the dialog. Keys that match no accelerator go on to
 * QDialog, where Esc closes the box and leaves the answer at -1. ask wraps the whole life of a
 * box: create, run, read the answer, delete.
 */
#include "skin/qt/MessageDialog.h"

#include "skin/qt/Texts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace pqv::skin {

namespace {

QStyle::StandardPixmap iconOf(ui::MessageKind kind) {
    switch (kind) {
    case ui::MessageKind::Information:
        return QStyle::SP_MessageBoxInformation;
    case ui::MessageKind::Warning:
        return QStyle::SP_MessageBoxWarning;
    case ui::MessageKind::Error:
        return QStyle::SP_MessageBoxCritical;
    case ui::MessageKind::Confirmation:
        return QStyle::SP_MessageBoxQuestion;
    }
    return QStyle::SP_MessageBoxInformation;
}

} // namespace

MessageDialog::MessageDialog(const ui::MessageRequest& request, QWidget* parent)
    : QDialog(parent)
    , m_kind(request.kind) {
    setObjectName(QStringLiteral("messageDialog"));
    setWindowTitle(toQString(request.caption));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowSystemMenuHint);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("messageIcon"));
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(iconOf(request.kind), nullptr, this).pixmap(size, size));
    icon->setAlignment(Qt::AlignTop);

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("messageText"));
    // Plain text keeps a message that contains markup characters such as "<" from being read as
    // rich text.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setText(toQString(request.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setMinimumWidth(260);

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(12);
    top->addWidget(m_text, 1);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    const int defaultButton = request.defaultButton;
    for (std::size_t i = 0; i < request.buttons.size(); ++i) {
        auto* button = new QPushButton(toQString(request.buttons[i]), this);
        button->setObjectName(QStringLiteral("button%1").arg(i));
        // With autoDefault, Enter presses the button that has the focus rather than the one first
        // set as default.
        button->setAutoDefault(true);
        button->setMinimumWidth(88);
        const int index = static_cast<int>(i);
        connect(button, &QPushButton::clicked, this, [this, index] { choose(index); });
        row->addWidget(button);
        m_buttons.push_back(button);
    }
    row->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(12);
    layout->addLayout(row);
    // The box takes its size from its contents and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // An index outside the buttons, such as -1, sets no default here.
    if (defaultButton >= 0 && defaultButton < static_cast<int>(m_buttons.size())) {
        QPushButton* button = m_buttons[static_cast<std::size_t>(defaultButton)];
        button->setDefault(true);
        button->setFocus(Qt::OtherFocusReason);
    }
}

QString MessageDialog::text() const {
    return m_text->text();
}

// Each button ends the dialog with the same result code, so the index in m_answer is what tells
// them apart.
void MessageDialog::choose(int index) {
    m_answer = index;
    done(QDialog::Accepted);
}

void MessageDialog::keyPressEvent(QKeyEvent* event) {
    // As on the original platform, the accelerator letter, alone or with Alt, presses its button.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const bool letterKey = event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z;
    if ((modifiers == Qt::NoModifier && !event->text().isEmpty()) ||
        (modifiers == Qt::AltModifier && letterKey)) {
        // For a button with the accelerator S, typing "s" gives the text "s", upper-cased to S;
        // Alt+S takes the key code, which for A to Z equals the capital letter.
        const QChar letter =
            modifiers == Qt::AltModifier ? QChar(event->key()) : event->text().at(0).toUpper();
        for (QPushButton* button : m_buttons) {
            if (!button->isEnabled())
                continue;
            // The letter-or-number test keeps control characters, such as those of Enter and Esc,
            // for QDialog. The first enabled button that matches wins.
            if (acceleratorOf(toUtf8(button->text())) == letter && letter.isLetterOrNumber()) {
                button->click();
                return;
            }
        }
    }
    QDialog::keyPressEvent(event);
}

int MessageDialog::ask(const ui::MessageRequest& request, QWidget* parent) {
    // The window the box stands over may go while the box waits (its form is freed): the box goes with
    // it, and the answer is the close box's.
    auto* box = new MessageDialog(request, parent);
    QPointer<MessageDialog> dialog = box;
    box->exec();
    if (!dialog)
        return -1;
    const int answer = box->answer();
    delete box;
    return answer;
}

} // namespace pqv::skin
