#pragma once

#include <string>

namespace pqv::appserver {

// A branch of the company (FILIAL): code of 4 characters, name.
struct Branch {
    std::string code;
    std::string name;

    bool operator==(const Branch&) const = default;
};

} // namespace pqv::appserver
