#pragma once

#include "toolkit/ui/Component.h"
#include "toolkit/ui/MessageRequest.h"

#include <string>
#include <string_view>
#include <vector>

namespace pqv::framework {

// A form's message table: rows of a key and a text, written "KEY|Text" (the text is everything after the
// first bar). Code asks for texts by key, so a screen's messages live in one place.
class TMessages : public ui::Component {
public:
    struct Row {
        std::string key;
        std::string text;
    };

    // Replaces the table by these rows, each "KEY|Text". Raises when a row has no bar.
    void setLines(const std::vector<std::string>& lines);
    std::vector<std::string> lines() const;
    void add(std::string key, std::string text);
    const std::vector<Row>& rows() const { return m_rows; }

    // The text of the first row whose key is `key` (compared exactly). Raises std::out_of_range naming
    // the key and the table when there is none.
    const std::string& Msg(std::string_view key) const;

    // Answers of ShowMsgAlert: the first button answers 10, the second 11, and so on.
    static constexpr int FirstButton = 10;

    // Asks a question in a modal message box of the given kind with the text of `key`, with one button
    // for each of `buttonKeys`, captioned by that key's text ("&" marks the accelerator). Returns
    // FirstButton + the index of the button chosen, or ui::ModalResult::Cancel when the box was closed
    // without choosing. `helpContext` is accepted for the callers' sake and not used.
    int ShowMsgAlert(std::string_view key, ui::MessageKind kind, const std::vector<std::string>& buttonKeys,
                     int helpContext = 0) const;

private:
    std::vector<Row> m_rows;
};

} // namespace pqv::framework
