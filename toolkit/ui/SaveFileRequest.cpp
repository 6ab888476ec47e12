/*
 * Works out the file name and file type that a save dialog ends with. File types are texts such as
 * "CSV (*.csv)", whose patterns are parsed again on each call. completedChoice first looks for a
 * type that lists the suffix already typed; failing that, it keeps the chosen type and adds a
 * suffix only to a name without one.
 */
#include "toolkit/ui/SaveFileRequest.h"

#include <filesystem>

namespace pqv::ui {

namespace {

// The patterns of a file type: what stands between its last parentheses.
std::string_view patternsOf(std::string_view filter) {
    // The last parentheses count, so "Texto (antigo) (*.txt)" gives "*.txt"; without a closed pair
    // the whole text is read as patterns.
    const auto open = filter.rfind('(');
    const auto close = filter.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return filter;
    return filter.substr(open + 1, close - open - 1);
}

// Every suffix of a file type's patterns of the form "*.suffix": "csv" and "txt" for "(*.csv *.txt)".
std::vector<std::string> filterSuffixes(std::string_view filter) {
    std::vector<std::string> suffixes;
    std::string_view patterns = patternsOf(filter);
    while (!patterns.empty()) {
        const auto start = patterns.find_first_not_of(" ;");
        if (start == std::string_view::npos)
            break;
        patterns.remove_prefix(start);
        const auto end = patterns.find_first_of(" ;");
        const std::string_view pattern = patterns.substr(0, end);
        // The last pattern has no separator after it, so the rest is dropped whole and the loop
        // ends.
        patterns.remove_prefix(end == std::string_view::npos ? patterns.size() : end);
        // At least one character must follow "*.", and a wildcard there, as in "*.*", names no
        // suffix.
        if (pattern.size() >= 3 && pattern.substr(0, 2) == "*." &&
            pattern.substr(2).find_first_of("*?[]") == std::string_view::npos)
            suffixes.emplace_back(pattern.substr(2));
    }
    return suffixes;
}

std::string lowerAscii(std::string_view text) {
    std::string folded(text);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

} // namespace

// Only the first pattern counts: "(*.csv *.txt)" gives "csv", and "(*.* *.csv)" gives nothing.
std::string filterSuffix(std::string_view filter) {
    std::string_view patterns = patternsOf(filter);
    const auto start = patterns.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return {};
    patterns.remove_prefix(start);
    const std::string_view first = patterns.substr(0, patterns.find_first_of(" ;"));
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
    // An index outside the list, such as -1, falls back to the request's default suffix, as does a
    // type like "*.*".
    if (filter >= 0 && filter < static_cast<int>(request.filters.size())) {
        std::string own = filterSuffix(request.filters[static_cast<std::size_t>(filter)]);
        if (!own.empty())
            return own;
    }
    return request.defaultSuffix;
}

std::string withDefaultSuffix(const SaveFileRequest& request, std::string path, int filter) {
    const std::string suffix = suffixFor(request, filter);
    // Only the last path component is tested, so the dot in "v1.2/dados" does not pass for an
    // extension. A path ending in a slash has no name and stays as it is.
    const std::filesystem::path name = std::filesystem::path(path).filename();
    if (!suffix.empty() && !name.empty() && !name.has_extension())
        path += "." + suffix;
    return path;
}

std::optional<int> filterOfName(const SaveFileRequest& request, std::string_view path) {
    const std::string extension = std::filesystem::path(path).filename().extension().string();
    if (extension.size() < 2)
        return std::nullopt;
    const std::string suffix = lowerAscii(std::string_view(extension).substr(1));
    // When two types list the suffix, the first wins; case is ignored, so "dados.CSV" matches
    // "*.csv".
    for (std::size_t k = 0; k < request.filters.size(); ++k)
        for (const std::string& own : filterSuffixes(request.filters[k]))
            if (lowerAscii(own) == suffix)
                return static_cast<int>(k);
    return std::nullopt;
}

SaveFileChoice completedChoice(const SaveFileRequest& request, std::string path, int filter) {
    // A known suffix overrides the chosen type: "dados.txt" typed under a CSV type returns the
    // index of the type listing "*.txt".
    if (const auto named = filterOfName(request, path))
        return { std::move(path), *named };
    std::string completed = withDefaultSuffix(request, std::move(path), filter);
    return { std::move(completed), filter };
}

} // namespace pqv::ui
