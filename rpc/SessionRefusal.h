#pragma once

#include <string>

namespace pqv::rpc {

// A session start the server refused, for its owner's log: from which address (without its port), for which
// operator, and why.
struct SessionRefusal {
    enum class Reason {
        UnknownObject, // it asked for another object
        Throttled,     // it came before its turn after failures, and was not checked
        Refused,       // checked and refused (unknown operator, wrong or missing secret)
        Unchecked,     // the check could not be made (the store did not answer)
        Busy,          // its turn among the checks of addresses not known was too far off
    };

    std::string address;
    std::string operatorCode;
    Reason reason;
};

} // namespace pqv::rpc
