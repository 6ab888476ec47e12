/*
 * Scans SQL text character by character, without parsing it, to find a statement's first word and
 * its named parameters. Both scans move one index forward and rely on skipCommentOrQuote, which
 * returns the index unchanged when there is nothing to step over. A comment or quote left open
 * runs to the end of the text, so the loops still finish. Nothing is kept between calls.
 */
#include "framework/detail/SqlText.h"

#include <algorithm>
#include <cctype>

namespace pqv::framework::detail {

namespace {

bool isNameStart(char ch) {
    return std::isalpha(static_cast<unsigned char>(ch)) || ch == '_';
}
bool isNameChar(char ch) {
    return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_';
}

// The four-iterator form of equal also compares lengths, so "CD" does not match "CDFILIAL".
bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

// Position after a comment or quoted text starting at `i`, or `i` when none starts there.
std::size_t skipCommentOrQuote(std::string_view sql, std::size_t i) {
    // compare cuts its range at the end of the text, so a lone "-" as last character is no match.
    // The index must be below the size, because sql[i] is read further down.
    if (sql.compare(i, 2, "--") == 0) {
        std::size_t end = sql.find('\n', i);
        return end == std::string_view::npos ? sql.size() : end + 1;
    }
    if (sql.compare(i, 2, "/*") == 0) {
        std::size_t end = sql.find("*/", i + 2);
        return end == std::string_view::npos ? sql.size() : end + 2;
    }
    char quote = sql[i];
    if (quote == '\'' || quote == '"' || quote == '`' || quote == '[') {
        char close = quote == '[' ? ']' : quote;
        std::size_t j = i + 1;
        while (j < sql.size()) {
            // In 'it''s' the first inner quote is followed by another, so both are stepped over
            // and the text ends at the last quote. A bracketed name ends at its first "]".
            if (sql[j] == close) {
                // A doubled quote stands for itself inside the text.
                if (close != ']' && j + 1 < sql.size() && sql[j + 1] == close) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return sql.size();
    }
    return i;
}

} // namespace

std::string firstKeyword(std::string_view sql) {
    std::size_t i = 0;
    while (i < sql.size()) {
        if (std::isspace(static_cast<unsigned char>(sql[i]))) {
            ++i;
            continue;
        }
        // Quoted text is not stepped over here: a statement that starts with a quote or "(" gives
        // an empty word.
        if (sql.compare(i, 2, "--") == 0 || sql.compare(i, 2, "/*") == 0) {
            i = skipCommentOrQuote(sql, i);
            continue;
        }
        break;
    }
    std::string word;
    while (i < sql.size() && isNameChar(sql[i]))
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i++])));
    return word;
}

std::vector<std::string> parameterNames(std::string_view sql) {
    std::vector<std::string> names;
    std::size_t i = 0;
    while (i < sql.size()) {
        std::size_t skipped = skipCommentOrQuote(sql, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        // A name must start with a letter or underscore, so ":1" is no parameter.
        if (sql[i] == ':' && i + 1 < sql.size() && isNameStart(sql[i + 1])) {
            std::size_t end = i + 1;
            while (end < sql.size() && isNameChar(sql[end]))
                ++end;
            std::string name(sql.substr(i + 1, end - i - 1));
            // The first spelling is kept: ":cd" followed by ":CD" gives just "cd".
            if (std::none_of(names.begin(), names.end(),
                             [&](const std::string& n) { return sameName(n, name); }))
                names.push_back(std::move(name));
            i = end;
            continue;
        }
        // Both colons are taken together; otherwise the second one in "x::text" would start a
        // parameter named "text".
        if (sql[i] == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
            i += 2;
            continue;
        }
        ++i;
    }
    return names;
}

} // namespace pqv::framework::detail
