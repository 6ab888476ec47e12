/*
 * Stores options as a vector of pairs searched one by one, which keeps the order of first setting
 * that the saved file and the screens rely on. Lookups go through sameName, so "stCliente" and
 * "STCLIENTE" are one option.
 */
#include "framework/FilterOptions.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace pqv::framework {

namespace {

bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // toupper is undefined for negative values other than EOF, and bytes of accented UTF-8
        // text can be negative as plain char.
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

} // namespace

std::string FilterOptions::value(std::string_view name) const {
    for (const Entry& entry : m_entries) {
        if (sameName(entry.first, name))
            return entry.second;
    }
    return {};
}

bool FilterOptions::contains(std::string_view name) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& e) { return sameName(e.first, name); });
}

void FilterOptions::setValue(std::string_view name, std::string_view value) {
    // A name with "=" would be split at the wrong place when a saved line is read back.
    if (name.empty() || name.find('=') != std::string_view::npos)
        throw std::invalid_argument("Nome de opção inválido: \"" + std::string(name) + "\".");
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [&](const Entry& e) { return sameName(e.first, name); });
    if (value.empty()) {
        if (it != m_entries.end())
            m_entries.erase(it);
        return;
    }
    // Only the value changes; the name keeps its first spelling and position.
    if (it != m_entries.end())
        it->second = std::string(value);
    else
        m_entries.emplace_back(std::string(name), std::string(value));
}

std::vector<std::string> FilterOptions::lines() const {
    std::vector<std::string> result;
    for (const Entry& entry : m_entries)
        result.push_back(entry.first + '=' + entry.second);
    return result;
}

} // namespace pqv::framework
