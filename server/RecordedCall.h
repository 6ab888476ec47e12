#pragma once

#include "rpc/Variant.h"

#include <ostream>
#include <string>

namespace pqv::server {

// One call that reached a RecordingSurveyServer: the method and its arguments exactly as sent.
struct RecordedCall {
    std::string method;
    rpc::VariantArray arguments;

    friend bool operator==(const RecordedCall&, const RecordedCall&) = default;
    friend std::ostream& operator<<(std::ostream& stream, const RecordedCall& call) {
        return stream << call.method << rpc::Variant(call.arguments);
    }
};

} // namespace pqv::server
