#pragma once

#include "toolkit/ui/MessageRequest.h"

#include <QDialog>

#include <vector>

class QLabel;
class QPushButton;

namespace pqv::skin {

// A message box of the model: the kind's icon, the caption, the text and the buttons in their order with
// their "&" accelerators (Alt+letter, or the letter alone, presses the button). exec() gives the index of
// the pressed button, or -1 when the box was closed with Esc or its close box.
class MessageDialog : public QDialog {
    Q_OBJECT

public:
    explicit MessageDialog(const ui::MessageRequest& request, QWidget* parent = nullptr);

    // Shows the box modally and returns the answer.
    static int ask(const ui::MessageRequest& request, QWidget* parent);

    int answer() const { return m_answer; }
    QString text() const;
    ui::MessageKind kind() const { return m_kind; }
    const std::vector<QPushButton*>& buttons() const { return m_buttons; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choose(int index);

    ui::MessageKind m_kind;
    QLabel* m_text = nullptr;
    std::vector<QPushButton*> m_buttons;
    int m_answer = -1;
};

} // namespace pqv::skin
