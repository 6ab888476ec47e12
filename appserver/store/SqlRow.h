#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pqv::appserver {

// The current row of a query result, valid only inside the row handler that receives it. Columns count
// from 0; a null reads as the empty text or zero.
class SqlRow {
public:
    virtual ~SqlRow() = default;

    virtual bool isNull(int column) const = 0;
    virtual std::string_view text(int column) const = 0;
    virtual double real(int column) const = 0;
    virtual std::int64_t integer(int column) const = 0;

    std::string string(int column) const { return std::string(text(column)); }
    std::optional<std::string> optionalString(int column) const {
        if (isNull(column))
            return std::nullopt;
        return string(column);
    }
};

} // namespace pqv::appserver
