/*
 * Turns scenario text into numbered steps. load reads a whole file and hands it to parse, which
 * cuts the text at each newline, has splitWords break the line into words, and keeps the lines
 * that yield at least one. Errors carry the file name and line number, built before the line is
 * split.
 */
#include "toolkit/ui/ScenarioScript.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pqv::ui {

namespace {

// Fills quoted in step with the returned words, one flag per word. The list is appended to, so the
// caller must pass an empty one.
std::vector<std::string> splitWords(std::string_view line, const std::string& where,
                                    std::vector<bool>& quoted) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Tested only where a word would begin: `a #b` gives one word and a comment, while `a#b`
        // is a single word.
        if (c == '#')
            break;
        std::string word;
        quoted.push_back(c == '"');
        // The closing quote ends the word even without a blank after it, so `"a"b` gives two
        // words, the first one flagged as quoted. An empty pair of quotes gives an empty word,
        // which still counts.
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d != '\\') {
                    word += d;
                    continue;
                }
                // A backslash at the end of the line leaves closed false, so it is reported as an
                // unterminated quote.
                if (i >= line.size())
                    break;
                char e = line[i++];
                switch (e) {
                case '"':
                case '\\':
                    word += e;
                    break;
                case 'n':
                    word += '\n';
                    break;
                case 'r':
                    word += '\r';
                    break;
                case 't':
                    word += '\t';
                    break;
                default:
                    throw std::invalid_argument(where + ": escape desconhecido \\" + std::string(1, e) + ".");
                }
            }
            if (!closed)
                throw std::invalid_argument(where + ": texto entre aspas sem fim.");
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return words;
}

} // namespace

ScenarioScript ScenarioScript::parse(std::string_view text, std::string fileName) {
    ScenarioScript script;
    script.m_fileName = std::move(fileName);
    int number = 0;
    std::size_t start = 0;
    // The `<=` allows a last, empty line after a final newline; it has no words and adds no step.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? text.size() - start : end - start);
        // Counts blank and comment lines too, so the numbers match the file.
        ++number;
        std::vector<bool> quoted;
        auto words = splitWords(line, script.m_fileName + ":" + std::to_string(number), quoted);
        if (!words.empty()) {
            std::string lineText(line);
            // Trims only the stored text, where a trailing comment remains.
            while (!lineText.empty() && (lineText.back() == '\r' || lineText.back() == ' '))
                lineText.pop_back();
            script.m_lines.push_back({ number, std::move(lineText), std::move(words), std::move(quoted) });
        }
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return script;
}

ScenarioScript ScenarioScript::load(const std::string& path) {
    // Binary mode keeps the bytes unchanged; the carriage returns of CRLF files are treated as
    // blanks by splitWords.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("Não foi possível ler o cenário " + path + ".");
    std::ostringstream content;
    content << in.rdbuf();
    return parse(content.str(), path);
}

} // namespace pqv::ui
