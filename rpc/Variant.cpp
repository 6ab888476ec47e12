/*
 * Gives checked access to the value a Variant holds, and words its errors and its printed form.
 * The accessors compare kind() with what they return and raise VariantTypeError on a mismatch, so
 * the std::get after the check finds its alternative. kind() is the index of the alternative in
 * m_value, so Kind and the std::variant list must keep the same order.
 */
#include "Variant.h"

#include "VariantTypeError.h"

#include <ostream>

namespace pqv::rpc {

bool Variant::toBool() const {
    if (kind() != Kind::Boolean) {
        throwWrongKind(Kind::Boolean);
    }
    return std::get<bool>(m_value);
}

std::int64_t Variant::toInteger() const {
    if (kind() != Kind::Integer) {
        throwWrongKind(Kind::Integer);
    }
    return std::get<std::int64_t>(m_value);
}

double Variant::toDouble() const {
    // Widening goes one way: toInteger() refuses a Float even when it is whole. Integers beyond
    // 2^53 may be rounded, as 9007199254740993 becomes 9007199254740992.
    if (kind() == Kind::Integer) {
        return static_cast<double>(std::get<std::int64_t>(m_value));
    }
    if (kind() != Kind::Float) {
        throwWrongKind(Kind::Float);
    }
    return std::get<double>(m_value);
}

// The reference points into this variant, so it must not be used after the variant is destroyed or
// assigned another value.
const std::string& Variant::toText() const {
    if (kind() != Kind::Text) {
        throwWrongKind(Kind::Text);
    }
    return std::get<std::string>(m_value);
}

DateTime Variant::toDateTime() const {
    if (kind() != Kind::DateTime) {
        throwWrongKind(Kind::DateTime);
    }
    return std::get<DateTime>(m_value);
}

const VariantArray& Variant::toArray() const {
    if (kind() != Kind::Array) {
        throwWrongKind(Kind::Array);
    }
    return std::get<VariantArray>(m_value);
}

VariantArray& Variant::toArray() {
    if (kind() != Kind::Array) {
        throwWrongKind(Kind::Array);
    }
    return std::get<VariantArray>(m_value);
}

const EncodedPacket& Variant::toPacket() const {
    if (kind() != Kind::Packet) {
        throwWrongKind(Kind::Packet);
    }
    return std::get<EncodedPacket>(m_value);
}

EncodedPacket& Variant::toPacket() {
    if (kind() != Kind::Packet) {
        throwWrongKind(Kind::Packet);
    }
    return std::get<EncodedPacket>(m_value);
}

std::string_view Variant::kindName(Kind kind) {
    switch (kind) {
    case Kind::Null:
        return "nulo";
    case Kind::Boolean:
        return "booleano";
    case Kind::Integer:
        return "inteiro";
    case Kind::Float:
        return "número real";
    case Kind::Text:
        return "texto";
    case Kind::DateTime:
        return "data-hora";
    case Kind::Array:
        return "lista";
    case Kind::Packet:
        return "pacote de dados";
    }
    return "desconhecido";
}

// Static because checkedInteger() calls it while m_value is still being built. An unsigned
// 9223372036854775808 ends here; 9223372036854775807 passes.
void Variant::throwIntegerOutOfRange() {
    throw VariantTypeError("Número inteiro fora do intervalo aceito (até 9223372036854775807).");
}

// Reading the integer 5 with toText() gives "Valor do tipo inteiro onde se esperava texto."
void Variant::throwWrongKind(Kind expected) const {
    throw VariantTypeError("Valor do tipo " + std::string(kindName(kind())) + " onde se esperava " +
                           std::string(kindName(expected)) + ".");
}

std::ostream& operator<<(std::ostream& stream, const Variant& value) {
    switch (value.kind()) {
    case Variant::Kind::Null:
        return stream << "null";
    case Variant::Kind::Boolean:
        return stream << (value.toBool() ? "true" : "false");
    case Variant::Kind::Integer:
        return stream << value.toInteger();
    case Variant::Kind::Float:
        // In the stream's default format a whole double prints without a fraction, so 1.0 and the
        // integer 1 look alike.
        return stream << value.toDouble();
    case Variant::Kind::Text:
        return stream << '"' << value.toText() << '"';
    case Variant::Kind::DateTime:
        return stream << "DateTime(" << value.toDateTime().days << ")";
    case Variant::Kind::Array: {
        stream << '[';
        // Empty before the first element, so that two integers print as [1, 2] and an empty array
        // as []. Nested arrays recurse through this operator.
        const char* separator = "";
        for (const Variant& element : value.toArray()) {
            stream << separator << element;
            separator = ", ";
        }
        return stream << ']';
    }
    case Variant::Kind::Packet:
        return stream << "Packet(" << value.toPacket().bytes.size() << " bytes)";
    }
    return stream;
}

} // namespace pqv::rpc
