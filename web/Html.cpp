/*
 * Appends markup as it stands, and texts through escape(), to the one string that becomes the
 * page.
 */
#include "web/Html.h"

namespace pqv::web {

std::string Html::escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // One pass over the input, so the "&" of an entity written here is not escaped again; text
    // that arrives already escaped is.
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

Html& Html::text(std::string_view text) {
    m_page += escape(text);
    return *this;
}

Html& Html::attribute(Markup name, std::string_view value) {
    m_page += ' ';
    m_page += name.text();
    m_page += "=\"";
    m_page += escape(value);
    m_page += '"';
    return *this;
}

} // namespace pqv::web
