#pragma once

#include "rpc/Variant.h"

#include <string>

namespace pqv::rpc {

// The result every method of the application server answers with, three columns:
// [success (Boolean), message (text), value]. The framework's CheckResultServ raises with the message when
// success is false and gives back the value otherwise.
struct MethodResult {
    static Variant success(Variant value = Variant()) {
        // Element by element: a braced list would copy the value, which may be a large packet.
        VariantArray columns;
        columns.reserve(3);
        columns.emplace_back(true);
        columns.emplace_back("");
        columns.push_back(std::move(value));
        return columns;
    }
    static Variant failure(std::string message) {
        return VariantArray { false, std::move(message), Variant() };
    }
};

} // namespace pqv::rpc
