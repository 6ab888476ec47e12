#pragma once

#include <string>
#include <string_view>

namespace pqv::web {

// Markup written in the program: only a string literal converts to it, so no text from a request or the
// store can reach a page without being escaped.
class Markup {
public:
    template <std::size_t N>
    consteval Markup(const char (&literal)[N])
        : m_text(literal, N - 1) {}

    std::string_view text() const { return m_text; }

private:
    std::string_view m_text;
};

// A page being written. This is the one place where texts are HTML-escaped: text() and attribute values
// escape &, <, >, " and ', so a text can neither open an element nor leave an attribute.
class Html {
public:
    Html& operator<<(Markup markup) {
        m_page += markup.text();
        return *this;
    }
    // A text of the store or of the request, escaped.
    Html& text(std::string_view text);
    // ` name="value"`, the value escaped.
    Html& attribute(Markup name, std::string_view value);

    const std::string& page() const { return m_page; }
    std::string take() { return std::move(m_page); }

    static std::string escape(std::string_view text);

private:
    std::string m_page;
};

} // namespace pqv::web
