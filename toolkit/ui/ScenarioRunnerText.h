/*
 * Turns strings, lists and data states into the wording used to compare and report values, and
 * declares the lookup from a component to its data source.
 */
#pragma once

// Texts and lookups shared by the scenario runner's actions and expectations.

#include "toolkit/data/DataSetState.h"

#include <string>
#include <vector>

namespace pqv::data {
class DataSource;
}

namespace pqv::ui {

class Component;

namespace scenario {

// Uses the same escapes that the script parser reads, so a reported text can be pasted back into a
// scenario: a tab between a and b comes out as "a\tb".
inline std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}

// An empty list gives "(nenhum)", which differs from a list holding one empty string, shown as "".
inline std::string quotedList(const std::vector<std::string>& items) {
    if (items.empty())
        return "(nenhum)";
    std::string out;
    for (const auto& item : items)
        out += (out.empty() ? "" : " ") + quoted(item);
    return out;
}

// Works byte by byte; the cast is needed because std::tolower is undefined for negative char
// values.
inline std::string lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// `expect state` compares these names with the lowered word of the script, so they must stay in
// lower case.
inline const char* stateName(data::DataSetState state) {
    switch (state) {
    case data::DataSetState::Inactive:
        return "inactive";
    case data::DataSetState::Browse:
        return "browse";
    case data::DataSetState::Edit:
        return "edit";
    case data::DataSetState::Insert:
        return "insert";
    case data::DataSetState::CalcFields:
        return "calcfields";
    }
    return "?";
}

// The data source behind a grid, memo, data text or navigator, or null.
data::DataSource* dataSourceOf(Component& component);

} // namespace scenario
} // namespace pqv::ui
