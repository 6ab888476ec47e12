/*
 * Keeps the rows in the order given and finds a text by walking them from the start, so of two
 * rows with the same key the earlier one wins. ShowMsgAlert takes its question and its button
 * captions through that same lookup.
 */
#include "framework/TMessages.h"

#include "toolkit/ui/Dialogs.h"
#include "toolkit/ui/ModalResult.h"

#include <stdexcept>

namespace pqv::framework {

void TMessages::setLines(const std::vector<std::string>& lines) {
    // Built aside and moved in at the end, so a line without a bar raises with the old table still
    // in place.
    std::vector<Row> rows;
    rows.reserve(lines.size());
    for (const std::string& line : lines) {
        auto bar = line.find('|');
        if (bar == std::string::npos)
            throw std::invalid_argument("Linha sem '|' na tabela de mensagens " + name() + ": \"" + line +
                                        "\".");
        rows.push_back({ line.substr(0, bar), line.substr(bar + 1) });
    }
    m_rows = std::move(rows);
}

std::vector<std::string> TMessages::lines() const {
    std::vector<std::string> result;
    result.reserve(m_rows.size());
    for (const Row& row : m_rows)
        result.push_back(row.key + '|' + row.text);
    return result;
}

void TMessages::add(std::string key, std::string text) {
    m_rows.push_back({ std::move(key), std::move(text) });
}

const std::string& TMessages::Msg(std::string_view key) const {
    for (const Row& row : m_rows) {
        if (row.key == key)
            return row.text;
    }
    throw std::out_of_range("Mensagem '" + std::string(key) + "' não cadastrada na tabela " + name() + ".");
}

int TMessages::ShowMsgAlert(std::string_view key, ui::MessageKind kind,
                            const std::vector<std::string>& buttonKeys, int /*helpContext*/) const {
    // An unknown button key raises here, before the box is shown. Captions keep the order of the
    // keys, so the third button, index 2, answers 12.
    std::vector<std::string> captions;
    for (const std::string& buttonKey : buttonKeys)
        captions.push_back(Msg(buttonKey));
    int answer = ui::askWithButtons(kind, ui::kindCaption(kind), Msg(key), captions);
    return answer < 0 ? ui::ModalResult::Cancel : FirstButton + answer;
}

} // namespace pqv::framework
