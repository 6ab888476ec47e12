#include "toolkit/ui/Memo.h"

namespace pqv::ui {

std::vector<std::string> Memo::lines() const {
    std::vector<std::string> result;
    std::string all = text();
    std::size_t start = 0;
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

} // namespace pqv::ui
