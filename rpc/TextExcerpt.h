#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pqv::rpc {

// At most `maxCharacters` characters of a text a peer sent, for quoting it in a refusal or a log line: the
// text itself when short enough, else its beginning (cut between characters of UTF-8) and "...".
inline std::string excerpt(std::string_view text, std::size_t maxCharacters = 40) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const bool startsCharacter = (static_cast<unsigned char>(text[at]) & 0xC0u) != 0x80u;
        if (startsCharacter && characters++ == maxCharacters) {
            return std::string(text.substr(0, at)) + "...";
        }
    }
    return std::string(text);
}

} // namespace pqv::rpc
