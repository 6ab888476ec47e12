/*
 * Takes file type texts apart and completes a file name typed without a suffix. withDefaultSuffix
 * asks suffixFor, which tries the chosen type's own suffix and then falls back to the request's
 * default.
 */
#include "toolkit/ui/SaveFileRequest.h"

#include <filesystem>

namespace pqv::ui {

namespace {

// The patterns of a file type: what stands between its last parentheses.
std::string_view patternsOf(std::string_view filter) {
    // The last parentheses count, so "Dados (antigos) (*.csv)" gives "*.csv". Without a proper
    // pair, the whole text is taken as patterns.
    const auto open = filter.rfind('(');
    const auto close = filter.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return filter;
    return filter.substr(open + 1, close - open - 1);
}

} // namespace

std::string filterSuffix(std::string_view filter) {
    std::string_view patterns = patternsOf(filter);
    const auto start = patterns.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return {};
    patterns.remove_prefix(start);
    const std::string_view first = patterns.substr(0, patterns.find_first_of(" ;"));
    // Of "*.xls;*.xlsx" just "*.xls" is looked at; it needs at least one character after "*.".
    if (first.size() < 3 || first.substr(0, 2) != "*.")
        return {};
    const std::string_view suffix = first.substr(2);
    if (suffix.find_first_of("*?[]") != std::string_view::npos)
        return {};
    return std::string(suffix);
}

std::string filterDescription(std::string_view filter) {
    const auto open = filter.rfind('(');
    std::string_view description = open == std::string_view::npos ? filter : filter.substr(0, open);
    while (!description.empty() && description.back() == ' ')
        description.remove_suffix(1);
    return std::string(description);
}

std::string suffixFor(const SaveFileRequest& request, int filter) {
    // An index outside the list is no error; it leads to the default suffix.
    if (filter >= 0 && filter < static_cast<int>(request.filters.size())) {
        std::string own = filterSuffix(request.filters[static_cast<std::size_t>(filter)]);
        if (!own.empty())
            return own;
    }
    return request.defaultSuffix;
}

std::string withDefaultSuffix(const SaveFileRequest& request, std::string path, int filter) {
    const std::string suffix = suffixFor(request, filter);
    const std::filesystem::path name = std::filesystem::path(path).filename();
    // A path ending in a separator has no file name and stays as it is, and "dados.v2" already
    // counts as having an extension.
    if (!suffix.empty() && !name.empty() && !name.has_extension())
        path += "." + suffix;
    return path;
}

} // namespace pqv::ui
