#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pqv::framework {

// The options list of a filter dialog: names with text values, "name=value" as lines. Setting a name to
// the empty text removes it, and a missing name reads as the empty text, so an empty value and a missing
// one are the same. Names compare ignoring letter case; a name is never empty and has no "=".
class FilterOptions {
public:
    using Entry = std::pair<std::string, std::string>;

    std::string value(std::string_view name) const;
    void setValue(std::string_view name, std::string_view value);
    bool contains(std::string_view name) const;
    bool empty() const { return m_entries.empty(); }
    void clear() { m_entries.clear(); }
    // The entries in the order their names were first set.
    const std::vector<Entry>& entries() const { return m_entries; }
    std::vector<std::string> lines() const;

    bool operator==(const FilterOptions&) const = default;

private:
    std::vector<Entry> m_entries;
};

} // namespace pqv::framework
