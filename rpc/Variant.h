#pragma once

#include "DateTime.h"
#include "EncodedPacket.h"

#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pqv::rpc {

class Variant;
using VariantArray = std::vector<Variant>;

// One value of a remote call: an argument, a result or a part of one. It holds null, a Boolean, an integer, a
// floating-point number, UTF-8 text, a date-time, an array of variants or the bytes of a data packet.
// Reading it as a kind it does not hold raises VariantTypeError.
class Variant {
public:
    enum class Kind { Null, Boolean, Integer, Float, Text, DateTime, Array, Packet };

    Variant() = default;
    Variant(std::nullptr_t) {}
    Variant(bool value)
        : m_value(value) {}
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) Variant(T value)
        : m_value(checkedInteger(value)) {}
    Variant(double value)
        : m_value(value) {}
    Variant(std::string value)
        : m_value(std::move(value)) {}
    Variant(std::string_view value)
        : m_value(std::string(value)) {}
    Variant(const char* value)
        : m_value(std::string(value)) {}
    Variant(DateTime value)
        : m_value(value) {}
    Variant(VariantArray value)
        : m_value(std::move(value)) {}
    Variant(EncodedPacket value)
        : m_value(std::move(value)) {}
    // Neither a character nor a pointer is a value of the protocol; without these they would become an
    // integer or a Boolean.
    Variant(char) = delete;
    template <typename T>
    Variant(T*) = delete;

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    bool toBool() const;
    std::int64_t toInteger() const;
    // A floating-point number; an integer is widened.
    double toDouble() const;
    const std::string& toText() const;
    DateTime toDateTime() const;
    const VariantArray& toArray() const;
    VariantArray& toArray();
    const EncodedPacket& toPacket() const;
    EncodedPacket& toPacket();

    // The Portuguese name of a kind, as error texts show it ("texto", "data-hora", ...).
    static std::string_view kindName(Kind kind);

    friend bool operator==(const Variant&, const Variant&) = default;

private:
    template <std::integral T>
    static std::int64_t checkedInteger(T value) {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(std::int64_t)) {
            if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                throwIntegerOutOfRange();
            }
        }
        return static_cast<std::int64_t>(value);
    }
    [[noreturn]] static void throwIntegerOutOfRange();
    [[noreturn]] void throwWrongKind(Kind expected) const;

    std::variant<std::monostate, bool, std::int64_t, double, std::string, DateTime, VariantArray,
                 EncodedPacket>
        m_value;
};

// A readable form for test failures and diagnostics (packets show their size only).
std::ostream& operator<<(std::ostream& stream, const Variant& value);

} // namespace pqv::rpc
