/*
 * Translates between the words of a scenario line and the values of calls and packet rows, in both
 * directions. expectedOf turns a word into a small tagged record; wordMatches compares that record
 * with a value, and argumentOf converts it into a value to send. valueWord goes the other way for
 * failure reports, and expectPacket builds on these to check a packet's row count or one of its
 * rows. The code counts on the runner's fail and malformed not returning, since the lines after
 * them use what was just checked.
 */
#include "host/ScriptModeValues.h"

#include "toolkit/ui/ScenarioRunner.h"
#include "toolkit/ui/ScenarioRunnerText.h"
#include "toolkit/ui/ScenarioScript.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace pqv::host {

namespace {

// What a word writes, before it meets a value.
struct Expected {
    // The kind tells which field below holds the content: text for Text, boolean for Boolean,
    // number for both Number and DateTime. Null, Unassigned and Packet carry nothing more.
    enum class Kind { Text, Null, Unassigned, Boolean, Number, DateTime, Packet } kind = Kind::Text;
    std::string text;
    bool boolean = false;
    double number = 0;
};

// The whole word must be the number: `1.5x` stops before the end and gives nothing, as do an empty
// word and a value out of double's range. from_chars ignores the locale, so the decimal mark is a
// point.
std::optional<double> parseNumber(std::string_view word) {
    double value = 0;
    const char* end = word.data() + word.size();
    auto [stop, error] = std::from_chars(word.data(), end, value);
    if (error != std::errc() || stop != end || word.empty())
        return std::nullopt;
    return value;
}

// "dd/mm/yyyy" or "dd/mm/yyyyThh:nn[:ss]" as a day count from 30 December 1899.
std::optional<double> parseDate(std::string_view word) {
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    char tail = 0;
    const std::string text(word);
    const int read = std::sscanf(text.c_str(), "%2d/%2d/%4dT%2d:%2d:%2d%c", &day, &month, &year, &hour,
                                 &minute, &second, &tail);
    // sscanf returns how many fields it filled: 3 is a date alone, 5 adds hours and minutes, 6
    // adds seconds. A count of 4 is an hour without minutes and 7 a character after the seconds;
    // both are refused.
    if (read != 3 && read != 5 && read != 6)
        return std::nullopt;
    const std::chrono::year_month_day date { std::chrono::year(year),
                                             std::chrono::month(static_cast<unsigned>(month)),
                                             std::chrono::day(static_cast<unsigned>(day)) };
    // The two-digit fields let 30/02 or hour 25 through, so calendar and clock limits are checked
    // here, before the conversion to days.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    constexpr std::chrono::sys_days dayZero = std::chrono::year(1899) / 12 / 30;
    const double days = static_cast<double>((std::chrono::sys_days(date) - dayZero).count());
    // 10/05/2024T14:30:00 is day 45422 plus 52200 / 86400, about 45422.60417.
    return days + (hour * 3600 + minute * 60 + second) / 86400.0;
}

Expected expectedOf(ui::ScenarioRunner& runner, const ui::ScenarioLine& line, std::size_t index) {
    const std::string& word = line.words.at(index);
    Expected expected;
    // Quotes are looked at before the keywords, so null or 12 written in quotes stays a text.
    if (index < line.quoted.size() && line.quoted[index]) {
        expected.text = word;
        return expected;
    }
    if (word == "null") {
        expected.kind = Expected::Kind::Null;
    } else if (word == "unassigned") {
        expected.kind = Expected::Kind::Unassigned;
    } else if (word == "true" || word == "false") {
        expected.kind = Expected::Kind::Boolean;
        expected.boolean = word == "true";
    } else if (word == "packet") {
        expected.kind = Expected::Kind::Packet;
    } else if (word.rfind("date:", 0) == 0) {
        const std::string_view rest = std::string_view(word).substr(5);
        // A slash picks the calendar form; without one the rest is read as a day count, as in
        // date:45422.5.
        std::optional<double> days =
            rest.find('/') != std::string_view::npos ? parseDate(rest) : parseNumber(rest);
        if (!days)
            runner.malformed("uma data-hora date:N ou date:dd/mm/aaaa[Thh:nn:ss], não " + word);
        expected.kind = Expected::Kind::DateTime;
        expected.number = *days;
    } else if (std::optional<double> number = parseNumber(word)) {
        expected.kind = Expected::Kind::Number;
        expected.number = *number;
    } else {
        runner.malformed(
            "um valor: \"texto\", número, date:..., null, true, false, unassigned ou packet, não " + word);
    }
    return expected;
}

bool sameNumber(double a, double b) {
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b));
}

// Ten significant digits keep rounding noise out of reports. A whole float loses its point, so
// 12.0 is written 12, which as a script word matches an integer or a float alike.
std::string numberWord(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
}

std::string_view trimmedRight(std::string_view text) {
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

std::string writtenWord(const ui::ScenarioLine& line, std::size_t index) {
    const bool quoted = index < line.quoted.size() && line.quoted[index];
    return quoted ? ui::scenario::quoted(line.words.at(index)) : line.words.at(index);
}

std::string valueWord(const rpc::Variant& value) {
    using Kind = rpc::Variant::Kind;
    switch (value.kind()) {
    case Kind::Null:
        return "null";
    case Kind::Boolean:
        return value.toBool() ? "true" : "false";
    case Kind::Integer:
        return std::to_string(value.toInteger());
    case Kind::Float:
        return numberWord(value.toDouble());
    case Kind::Text:
        return ui::scenario::quoted(value.toText());
    case Kind::DateTime:
        return "date:" + numberWord(value.toDateTime().days);
    case Kind::Array:
        // An array has no word in the notation, so a report gives just its element count.
        return "[" + std::to_string(value.toArray().size()) + " valores]";
    case Kind::Packet:
        return "packet";
    }
    return "?";
}

std::string valueWord(const data::Value& value) {
    using Type = data::Value::Type;
    switch (value.type()) {
    case Type::Null:
        return "null";
    case Type::Unassigned:
        return "unassigned";
    case Type::Text:
        return ui::scenario::quoted(value.text());
    case Type::Integer:
        return std::to_string(value.integer());
    case Type::Float:
        return numberWord(value.number());
    case Type::Boolean:
        return value.boolean() ? "true" : "false";
    case Type::DateTime:
        return "date:" + numberWord(value.dateTime());
    }
    return "?";
}

bool wordMatches(ui::ScenarioRunner& runner, const ui::ScenarioLine& line, std::size_t index,
                 const rpc::Variant& value) {
    using Kind = rpc::Variant::Kind;
    const Expected expected = expectedOf(runner, line, index);
    switch (expected.kind) {
    case Expected::Kind::Text:
        return value.kind() == Kind::Text && value.toText() == expected.text;
    case Expected::Kind::Null:
        return value.isNull();
    case Expected::Kind::Unassigned:
        // A call's value has no unassigned kind, unlike a packet field, so this word matches
        // nothing here.
        return false;
    case Expected::Kind::Boolean:
        return value.kind() == Kind::Boolean && value.toBool() == expected.boolean;
    case Expected::Kind::Number:
        // The word does not say which numeric kind it means: 12 matches the integer 12 and the
        // float 12.0. A date-time with the same day count does not match.
        return (value.kind() == Kind::Integer || value.kind() == Kind::Float) &&
               sameNumber(value.toDouble(), expected.number);
    case Expected::Kind::DateTime:
        return value.kind() == Kind::DateTime && sameNumber(value.toDateTime().days, expected.number);
    case Expected::Kind::Packet:
        return value.kind() == Kind::Packet;
    }
    return false;
}

// `type` matters for texts alone: in a FixedText field the word "AB" matches a stored AB followed
// by spaces, because both sides lose their trailing spaces. In another text field those spaces
// count.
bool wordMatches(ui::ScenarioRunner& runner, const ui::ScenarioLine& line, std::size_t index,
                 const data::Value& value, data::FieldType type) {
    using Type = data::Value::Type;
    const Expected expected = expectedOf(runner, line, index);
    switch (expected.kind) {
    case Expected::Kind::Text:
        if (value.type() != Type::Text)
            return false;
        // A fixed-width text compares without its padding.
        return type == data::FieldType::FixedText ? trimmedRight(value.text()) == trimmedRight(expected.text)
                                                  : value.text() == expected.text;
    case Expected::Kind::Null:
        return value.isNull();
    case Expected::Kind::Unassigned:
        return value.isUnassigned();
    case Expected::Kind::Boolean:
        return value.type() == Type::Boolean && value.boolean() == expected.boolean;
    case Expected::Kind::Number:
        return (value.type() == Type::Integer &&
                sameNumber(static_cast<double>(value.integer()), expected.number)) ||
               (value.type() == Type::Float && sameNumber(value.number(), expected.number));
    case Expected::Kind::DateTime:
        return value.type() == Type::DateTime && sameNumber(value.dateTime(), expected.number);
    case Expected::Kind::Packet:
        return false;
    }
    return false;
}

rpc::Variant argumentOf(ui::ScenarioRunner& runner, const ui::ScenarioLine& line, std::size_t index) {
    const Expected expected = expectedOf(runner, line, index);
    switch (expected.kind) {
    case Expected::Kind::Text:
        return expected.text;
    case Expected::Kind::Null:
        return nullptr;
    case Expected::Kind::Boolean:
        return expected.boolean;
    case Expected::Kind::Number: {
        const std::string& word = line.words[index];
        // The word is parsed again as an integer because the double in `expected` cannot hold each
        // 64-bit value exactly. 12 is consumed whole and sent as an integer; 1.5 stops at the
        // point and 1e3 at the exponent, so they go as doubles, as does a whole number too large
        // for 64 bits.
        std::int64_t integer = 0;
        const char* end = word.data() + word.size();
        auto [stop, error] = std::from_chars(word.data(), end, integer);
        if (error == std::errc() && stop == end)
            return integer;
        return expected.number;
    }
    case Expected::Kind::DateTime:
        return rpc::DateTime { expected.number };
    // These two describe what a value may look like when it is checked, not something to send, so
    // they fall through to the malformed report.
    case Expected::Kind::Unassigned:
    case Expected::Kind::Packet:
        break;
    }
    runner.malformed("um argumento: \"texto\", número, date:..., null, true ou false, não " +
                     line.words[index]);
}

// Only the top level of an array is searched: a packet inside a nested array is not found. The
// packet is decoded anew on each call.
std::optional<data::Packet> packetOf(const rpc::Variant& value) {
    if (value.kind() == rpc::Variant::Kind::Packet)
        return data::Packet::decode(value.toPacket().bytes);
    if (value.kind() == rpc::Variant::Kind::Array)
        for (const rpc::Variant& element : value.toArray())
            if (element.kind() == rpc::Variant::Kind::Packet)
                return data::Packet::decode(element.toPacket().bytes);
    return std::nullopt;
}

namespace {

// statusOf compares script words with these same strings, so changing one changes both the reports
// and the notation that scripts use.
const char* statusWord(data::UpdateStatus status) {
    switch (status) {
    case data::UpdateStatus::Unmodified:
        return "unmodified";
    case data::UpdateStatus::Modified:
        return "modified";
    case data::UpdateStatus::Inserted:
        return "inserted";
    case data::UpdateStatus::Deleted:
        return "deleted";
    }
    return "?";
}

std::optional<data::UpdateStatus> statusOf(const std::string& word) {
    for (auto status : { data::UpdateStatus::Unmodified, data::UpdateStatus::Modified,
                         data::UpdateStatus::Inserted, data::UpdateStatus::Deleted })
        if (word == statusWord(status))
            return status;
    return std::nullopt;
}

// Rows are counted from 1 in scripts. Zero, negatives, fractions such as 1.5 and values above 1e8
// are refused before the cast, which would otherwise truncate or overflow.
std::size_t rowNumber(ui::ScenarioRunner& runner, const std::string& word) {
    std::optional<double> number = parseNumber(word);
    if (!number || *number < 1 || *number != std::floor(*number) || *number > 1e8)
        runner.malformed("um número de linha (1, 2, ...)");
    return static_cast<std::size_t>(*number);
}

} // namespace

// In `row 2 modified F 5`, with F standing for a field name, the row number selects packet row 1,
// the status is compared first, and F is then checked against 5. The form of the line's start is
// checked before the packet's presence. A line with no field pairs passes once the row exists and
// a given status matches.
void expectPacket(ui::ScenarioRunner& runner, const ui::ScenarioLine& line, std::size_t first,
                  const std::optional<data::Packet>& packet, const std::string& what) {
    const auto& w = line.words;
    const std::string usage = "expect ... rows N | expect ... row N [STATUS] CAMPO VALOR ...";
    if (w.size() <= first + 1)
        runner.malformed(usage);
    if (!packet)
        runner.fail("o " + what + " com um pacote de dados", "nenhum pacote");
    if (w[first] == "rows") {
        if (w.size() != first + 2)
            runner.malformed(usage);
        // The counts are compared as text, so the number must be written plainly: 02 does not
        // match two rows.
        if (std::to_string(packet->rowCount()) != w[first + 1])
            runner.fail("o " + what + " com " + w[first + 1] + " linhas",
                        std::to_string(packet->rowCount()) + " linhas");
        return;
    }
    if (w[first] != "row")
        runner.malformed(usage);
    const std::size_t row = rowNumber(runner, w[first + 1]);
    if (row > packet->rowCount())
        runner.fail("o " + what + " com a linha " + w[first + 1],
                    std::to_string(packet->rowCount()) + " linhas");
    std::size_t next = first + 2;
    // The status is optional. An unquoted word that names a status is taken as one; in quotes it
    // is read as a field name, which leaves a way to check a field called modified.
    if (next < w.size() && !(next < line.quoted.size() && line.quoted[next])) {
        if (std::optional<data::UpdateStatus> status = statusOf(w[next])) {
            if (packet->status(row - 1) != *status)
                runner.fail("a linha " + w[first + 1] + " do " + what + " " + w[next],
                            statusWord(packet->status(row - 1)));
            ++next;
        }
    }
    // What remains must be name and value pairs. This keeps `next + 1` inside the line in the loop
    // below.
    if ((w.size() - next) % 2 != 0)
        runner.malformed(usage);
    for (; next < w.size(); next += 2) {
        const int field = packet->indexOf(w[next]);
        if (field < 0)
            runner.fail("um campo " + w[next] + " no " + what, "nenhum campo com esse nome");
        // The packet counts rows from 0, the script from 1. rowNumber has already refused 0, so
        // the subtraction cannot wrap.
        const data::Value value = packet->value(row - 1, field);
        if (!wordMatches(runner, line, next + 1, value,
                         packet->fields()[static_cast<std::size_t>(field)].type))
            runner.fail(w[next] + " " + writtenWord(line, next + 1) + " na linha " + w[first + 1] + " do " +
                            what,
                        w[next] + " " + valueWord(value));
    }
}

} // namespace pqv::host
