#pragma once

#include "rpc/Variant.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace pqv::appserver::fuzz {

// The call a fuzzer input stands for: which method, and its arguments. The input is read as
//   method byte (its index in the table of methods' arguments), arity byte (1: one argument fewer,
//   2: one more, anything else: the method's own count), then per argument a tag byte and its value:
//   0 text (a length byte and that many bytes, each a character: below 0x80 itself, else the Latin-1
//   letter of that code, as the client sends only UTF-8), 1 a text of one character repeated (the
//   character's byte, a 3-byte big-endian count: sizes up to 16 MiB from a few bytes), 2 null, 3 integer (8
//   bytes), 4 float (8 bytes), 5 date-time (8 bytes), 6 packet (a 2-byte length and that many bytes), 7
//   packet of one byte repeated (the byte and a 3-byte count), 8 Boolean, 9 array of a few nulls.
// An input that ends early gives empty texts for what is missing.
struct FuzzedCall {
    std::string method;
    rpc::VariantArray arguments;
    // The bytes of the arguments' texts and packets, about the call's frame size.
    std::size_t payloadBytes { 0 };
};

FuzzedCall readCall(std::string_view input);

// The input that reads as this call of texts, dates (as date-times) and packets; for the seed corpus.
class CallWriter {
public:
    explicit CallWriter(std::size_t methodIndex);
    CallWriter& text(std::string_view value);
    CallWriter& repeated(char character, std::size_t count);
    CallWriter& day(double days);
    CallWriter& packet(std::string_view bytes);
    const std::string& input() const { return m_input; }

private:
    std::string m_input;
};

} // namespace pqv::appserver::fuzz
