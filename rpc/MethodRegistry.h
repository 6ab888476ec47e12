#pragma once

#include "Session.h"
#include "Variant.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pqv::rpc {

// The methods of a server object, found by name when a call arrives. A method gets the caller's session and
// the call's arguments and returns the result; an exception it raises becomes the call's error answer, and
// the connection goes on. Methods run on the server's threads, several at once for different connections.
class MethodRegistry {
public:
    using Method = std::function<Variant(const Session& session, const VariantArray& arguments)>;

    // Adds or replaces the method of that name.
    void add(std::string name, Method method);
    // The method of that name, or null.
    const Method* find(const std::string& name) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, Method, std::less<>> m_methods;
};

} // namespace pqv::rpc
