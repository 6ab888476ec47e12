/*
 * Adds line handling to a plain edit box whose text is one string with "\r\n" between lines. Enter
 * and pasting replace the selection and insert each break as a pair, which counts as two
 * characters against the maximum length; lines() splits the text at those pairs.
 */
#include "toolkit/ui/Memo.h"

#include <algorithm>

namespace pqv::ui {

std::vector<std::string> Memo::lines() const {
    std::vector<std::string> result;
    std::string all = text();
    std::size_t start = 0;
    // A final break adds no empty line: "a\r\nb\r\n" gives two entries, but "a\r\n\r\nb" gives
    // three. Empty text gives none.
    while (start <= all.size()) {
        std::size_t end = all.find("\r\n", start);
        if (end == std::string::npos) {
            if (start < all.size())
                result.push_back(all.substr(start));
            break;
        }
        result.push_back(all.substr(start, end - start));
        start = end + 2;
    }
    return result;
}

void Memo::keyPress(char32_t& ch) {
    if (ch == U'\r') {
        if (!beginUserEdit())
            return;
        // The selection is about to be replaced, so it does not count. With a limit of 10, 9
        // characters and 1 selected, 9 - 1 + 2 just fits.
        if (maxLength() > 0 && length() - selectionLength() + 2 > maxLength())
            return;
        std::u32string chars = characters();
        int start = selectionStart();
        chars.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(selectionLength()));
        chars.insert(static_cast<std::size_t>(start), U"\r\n");
        replaceText(std::move(chars), start + 2, true);
        return;
    }
    CustomEdit::keyPress(ch);
}

void Memo::pasteText(std::u32string text) {
    // Line breaks of any kind become the memo's.
    std::u32string lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\r' || text[i] == U'\n') {
            // Skips the second half of a pair, which would otherwise become a second break.
            if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n')
                ++i;
            lines += U"\r\n";
        } else {
            lines += text[i];
        }
    }
    std::u32string chars = characters();
    const int start = selectionStart();
    chars.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(selectionLength()));
    if (maxLength() > 0) {
        // The room is measured after the selection is erased. The floor of 0 keeps text already
        // over the limit from turning into a huge unsigned size.
        lines.resize(std::min(lines.size(), static_cast<std::size_t>(
                                                std::max(0, maxLength() - static_cast<int>(chars.size())))));
        if (!lines.empty() && lines.back() == U'\r')
            lines.pop_back(); // half a line break
    }
    chars.insert(static_cast<std::size_t>(start), lines);
    replaceText(std::move(chars), start + static_cast<int>(lines.size()), true);
}

} // namespace pqv::ui
