#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pqv::appserver {

// Checks of the texts that come from a client before anything reaches the store. A failed check throws
// Refusal with a Portuguese message naming the field.
class InputCheck {
public:
    // More codes than this in one list is refused rather than turned into a statement of that size.
    static constexpr std::size_t maximumListCodes = 5000;
    // The longest list text of codes of that size: the most codes, each with a comma and a blank.
    static constexpr std::size_t maximumListLength(std::size_t codeLength) {
        return maximumListCodes * (codeLength + 2);
    }

    // A code: at most maximumLength characters, each a letter, a digit, a blank or one of "._/-".
    static void code(std::string_view text, std::size_t maximumLength, std::string_view label);
    // A list text: codes separated by commas, blanks around each code ignored, empty entries skipped;
    // each code is checked as above.
    static std::vector<std::string> codeList(std::string_view text, std::size_t maximumLength,
                                             std::string_view label);
    // A day count from 30 December 1899 as "YYYYMMDD"; the fraction (the time of day) is ignored, also for
    // negative counts, whose fraction counts forward from the start of the day.
    static std::string dayText(double dayCount, std::string_view label);
    // True when the text holds only blanks.
    static bool blank(std::string_view text);
};

} // namespace pqv::appserver
