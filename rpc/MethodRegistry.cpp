/*
 * Keeps callables in a map and finds them by exact name.
 */
#include "MethodRegistry.h"

namespace pqv::rpc {

void MethodRegistry::add(std::string name, Method method) {
    m_methods.insert_or_assign(std::move(name), std::move(method));
}

// The pointer leads into the map: adding other names leaves it valid, while replacing this name
// changes the callable behind it.
const MethodRegistry::Method* MethodRegistry::find(const std::string& name) const {
    const auto found = m_methods.find(name);
    return found == m_methods.end() ? nullptr : &found->second;
}

std::vector<std::string> MethodRegistry::names() const {
    std::vector<std::string> result;
    result.reserve(m_methods.size());
    for (const auto& entry : m_methods) {
        result.push_back(entry.first);
    }
    return result;
}

} // namespace pqv::rpc
