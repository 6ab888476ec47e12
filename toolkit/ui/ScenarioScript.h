#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pqv::ui {

// One step of a scenario: its line number, its text as written, and its words. A word is either a run
// of non-blank characters or a double-quoted text with the escapes \" \\ \n \r \t; "#" outside quotes
// starts a comment. `quoted` tells, word by word, which were written in quotes (a text, where a bare
// word may be a number or a keyword).
struct ScenarioLine {
    int number = 0;
    std::string text;
    std::vector<std::string> words;
    std::vector<bool> quoted;
};

// A scenario script: the steps of a plain-text file, blank and comment lines left out.
class ScenarioScript {
public:
    // Raises std::invalid_argument naming the line on an unterminated quote or an unknown escape.
    static ScenarioScript parse(std::string_view text, std::string fileName = "cenário");
    static ScenarioScript load(const std::string& path);

    const std::string& fileName() const { return m_fileName; }
    const std::vector<ScenarioLine>& lines() const { return m_lines; }

private:
    std::string m_fileName;
    std::vector<ScenarioLine> m_lines;
};

} // namespace pqv::ui
