#pragma once

#include "rpc/Variant.h"

#include "toolkit/data/Packet.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pqv::appserver {

// What one argument of a method may be: its kind and, for a text, the most characters its meaning allows
// (a code its column's size, a flag one character, a list its count of codes of that size) and, when set,
// the only characters it may hold; for a packet, the most bytes.
struct ArgumentShape {
    enum class Kind { Text, Day, Packet };

    std::string_view label; // as a refusal names it
    Kind kind;
    std::size_t maxLength { 0 }; // characters of a text, bytes of a packet
    std::string_view alphabet {};
};

struct MethodShape {
    std::string_view name;
    std::vector<ArgumentShape> arguments;
};

// Every method of the server object with its arguments, in their order.
const std::vector<MethodShape>& methodShapes();
// The shape of one method; throws std::out_of_range for a name that is not one.
const MethodShape& methodShape(std::string_view name);

// The arguments of one call, checked against the method's shape before anything is read from them: the
// count, each kind and each length. A misfit throws Refusal with a message that names the argument.
class MethodArguments {
public:
    MethodArguments(const MethodShape& shape, const rpc::VariantArray& values);

    std::string text(std::size_t index) const;
    double day(std::size_t index) const;
    data::Packet packet(std::size_t index) const;

private:
    void check(std::size_t index) const;
    [[noreturn]] void refuse(std::size_t index, const std::string& why) const;

    const MethodShape& m_shape;
    const rpc::VariantArray& m_values;
};

} // namespace pqv::appserver
