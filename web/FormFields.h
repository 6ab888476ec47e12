#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pqv::web {

// The fields of a posted form (application/x-www-form-urlencoded): name=value pairs joined by "&", "+"
// for a blank and "%XX" for any byte. Browsers write it and nothing in Boost 1.74 reads it, so it is read
// here; anything malformed is refused as a whole.
class FormFields {
public:
    static constexpr std::size_t maximumFields = 400;

    // Nothing when the body is not well formed (a bad escape) or holds more than maximumFields fields.
    static std::optional<FormFields> parse(std::string_view body);

    // The value of the first field of that name.
    std::optional<std::string> value(std::string_view name) const;

private:
    std::vector<std::pair<std::string, std::string>> m_fields;
};

} // namespace pqv::web
