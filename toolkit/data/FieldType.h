#pragma once

#include <cstdint>
#include <string_view>

namespace pqv::data {

// The type of a field's value. The numbers are the codes used in data packets.
enum class FieldType : std::uint8_t {
    Text = 1,      // text of at most size() characters
    FixedText = 2, // text always read back padded with blanks to size() characters
    Integer = 3,   // 64-bit integer
    Float = 4,     // double
    Boolean = 5,
    DateTime = 6, // day count as a double; day 0 is 30/12/1899, the time of day is the fraction
};

// Whether a field's value comes from the row data or is computed by the data set's onCalcFields.
enum class FieldKind : std::uint8_t {
    Data,
    Calculated,
};

// True for Text and FixedText.
constexpr bool isTextType(FieldType type) {
    return type == FieldType::Text || type == FieldType::FixedText;
}

// The Portuguese name of a type, as used in error messages ("texto", "inteiro", ...).
std::string_view fieldTypeName(FieldType type);

} // namespace pqv::data
