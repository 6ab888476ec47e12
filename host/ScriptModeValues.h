#pragma once

#include "rpc/Variant.h"
#include "toolkit/data/FieldType.h"
#include "toolkit/data/Packet.h"
#include "toolkit/data/Value.h"

#include <optional>
#include <string>

namespace pqv::ui {
class ScenarioRunner;
struct ScenarioLine;
} // namespace pqv::ui

namespace pqv::host {

// How a scenario line writes a value of a call or of a packet row, word by word:
// - a quoted word is a text, exactly ("0002", "" for the empty text);
// - `null`, `true`, `false`; `unassigned` (a packet field that a modification leaves unchanged);
// - a number (`12`, `-3`, `1.5`) is an integer or a floating-point number, never a date-time nor a text;
// - a date-time is `date:` with a day count (`date:0`, `date:45422.5`) or a date (`date:10/05/2024`,
//   `date:10/05/2024T14:30:00`);
// - `packet` is any data packet (its rows are checked by lines of their own).
// The word of a value as the same notation writes it, for reports.
std::string valueWord(const rpc::Variant& value);
std::string valueWord(const data::Value& value);
// A word of the line as it was written (a quoted word in its quotes).
std::string writtenWord(const ui::ScenarioLine& line, std::size_t index);
// Whether the word of `line` at `index` writes this value; fails the line when the word is no value.
bool wordMatches(ui::ScenarioRunner& runner, const ui::ScenarioLine& line, std::size_t index,
                 const rpc::Variant& value);
bool wordMatches(ui::ScenarioRunner& runner, const ui::ScenarioLine& line, std::size_t index,
                 const data::Value& value, data::FieldType type);

// The value a word of `line` writes, as an argument of a call: a text, a number (an integer when written
// without a point or an exponent), a date-time, null or a Boolean. Fails the line for any other word
// (`unassigned` and `packet` only match values, they are none to send).
rpc::Variant argumentOf(ui::ScenarioRunner& runner, const ui::ScenarioLine& line, std::size_t index);

// The data packet of a value: the value itself, or the first packet of an array (a quote list comes as
// [packet, ...]); none when it holds no packet.
std::optional<data::Packet> packetOf(const rpc::Variant& value);

// Checks a packet against an expectation "expect WHAT rows N" or "expect WHAT row N [STATUS] FIELD VALUE
// ...", the words of the packet's part starting at `first` ("rows" or "row"); `what` names the packet in
// reports, a masculine noun without its article ("delta de SetPesqSatisf").
void expectPacket(ui::ScenarioRunner& runner, const ui::ScenarioLine& line, std::size_t first,
                  const std::optional<data::Packet>& packet, const std::string& what);

} // namespace pqv::host
