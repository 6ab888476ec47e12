/*
 * Splits a posted body at "&" and at the first "=" of each pair, then decodes both halves and
 * keeps the fields in order, duplicates included. Splitting comes before decoding, so an escaped
 * "%26" or "%3D" stays part of its text.
 */
#include "web/FormFields.h"

namespace pqv::web {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::optional<std::string> decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must be there: "%4" at the end is refused. "%C3" gives 12 * 16 + 3, the
            // byte 195.
            if (at + 2 >= text.size())
                return std::nullopt;
            const int high = hexDigit(text[at + 1]);
            const int low = hexDigit(text[at + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            at += 2;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

std::optional<FormFields> FormFields::parse(std::string_view body) {
    FormFields form;
    while (!body.empty()) {
        const auto end = body.find('&');
        const std::string_view pair = body.substr(0, end);
        body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
        // Empty pairs are not counted: "a=1&&b=2" holds two fields.
        if (pair.empty())
            continue;
        if (form.m_fields.size() == maximumFields)
            return std::nullopt;
        const auto equals = pair.find('=');
        auto name = decoded(pair.substr(0, equals));
        // A pair with no "=" is a name with an empty value, which value() tells apart from an
        // absent field.
        auto value = decoded(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
        if (!name || !value)
            return std::nullopt;
        form.m_fields.emplace_back(std::move(*name), std::move(*value));
    }
    return form;
}

std::optional<std::string> FormFields::value(std::string_view name) const {
    for (const auto& [fieldName, fieldValue] : m_fields)
        if (fieldName == name)
            return fieldValue;
    return std::nullopt;
}

} // namespace pqv::web
