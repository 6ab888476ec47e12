/*
 * Describes what each remote method accepts and holds a call's arguments to that description. A
 * table built once lists the methods with their argument shapes; a caller looks a shape up by name
 * and constructs MethodArguments from it and the received values. Construction checks the count
 * and then each value, so the accessors afterwards read by position without checking kinds again.
 * Misfits from the client end as a Refusal whose message is in Portuguese, while an unknown method
 * name is a std::out_of_range.
 */
#include "appserver/remote/MethodArguments.h"

#include "appserver/remote/SurveyPackets.h"
#include "appserver/service/InputCheck.h"
#include "appserver/store/Refusal.h"

#include <algorithm>
#include <stdexcept>

namespace pqv::appserver {

namespace {

using Kind = ArgumentShape::Kind;

constexpr ArgumentShape code(std::string_view label, std::size_t length) {
    return { label, Kind::Text, length };
}

// The limit covers the whole list text, derived from the size of one code; the codes inside it are
// not checked one by one here.
constexpr ArgumentShape codeList(std::string_view label, std::size_t codeLength) {
    return { label, Kind::Text, InputCheck::maximumListLength(codeLength) };
}

// "T" or empty.
constexpr ArgumentShape flag(std::string_view label) {
    return { label, Kind::Text, 1 };
}

// A day has no length limit, so maxLength keeps its default 0 and check() does not look at it.
constexpr ArgumentShape day(std::string_view label) {
    return { label, Kind::Day };
}

// The fifteen arguments of a quote query, as the screens send them.
std::vector<ArgumentShape> quoteQuery() {
    // Order is the contract: values are matched to shapes by index alone, so moving an entry
    // changes what a client's argument is checked as.
    return { code("filial", 4),
             day("data inicial"),
             day("data final"),
             flag("todas as datas"),
             code("número inicial", 10),
             code("número final", 10),
             flag("todos os números"),
             codeList("lista de clientes", 21),
             flag("todos os clientes"),
             codeList("lista de tipos de serviço", 3),
             flag("todos os tipos de serviço"),
             codeList("lista de tipos de evento", 3),
             flag("todos os tipos de evento"),
             // One digit per status asked for: pending "1", closed "2", concluded "4".
             { "situações da pesquisa", Kind::Text, 3, "124" },
             flag("indicador reservado") };
}

std::vector<ArgumentShape> observationQuery() {
    // The two extra arguments go after the fifteen shared ones, at indexes 15 and 16, so the
    // shared ones keep the same indexes in both kinds of query.
    auto arguments = quoteQuery();
    arguments.push_back(code("indicador", 10));
    arguments.push_back(code("código da avaliação", 5));
    return arguments;
}

// A survey delta: its rows are bounded, and no row of the survey sheet takes more than this on the wire.
constexpr std::size_t maximumChangeRowBytes = 2048;

// The limits here are checked before a method reads its arguments. The packet's limit is a
// product, most rows times most bytes per row, so it bounds the whole packet and not a single row.
std::vector<MethodShape> allShapes() {
    return {
        { "GetOrca", quoteQuery() },
        { "GetOrcaStatusMaiorUm", quoteQuery() },
        { "GetPesqSatisf", { code("filial", 4), code("número do orçamento", 10) } },
        { "GetResposta", { code("indicador", 10) } },
        { "SetPesqSatisf",
          { { "alterações da pesquisa", Kind::Packet,
              SurveyPackets::maximumChangeRows * maximumChangeRowBytes } } },
        { "SetFecharPesq",
          { { "situação", Kind::Text, 1, "12" },
            code("filial", 4),
            code("número do orçamento", 10),
            code("sequência do orçamento", 2) } },
        { "GetResultadoPesq", quoteQuery() },
        { "GetEvolucaoPesq", quoteQuery() },
        { "GetObservacoesPesq", observationQuery() },
        { "GetLinkPesq", { code("filial", 4), code("número do orçamento", 10) } },
    };
}

// The characters of a UTF-8 text, counted up to one past `limit`.
std::size_t charactersUpTo(std::string_view text, std::size_t limit) {
    // Bytes of the form 10xxxxxx continue a character and are skipped, so "ção" counts as 3 though
    // it takes 5 bytes. Counting stops at limit + 1, which is enough to show an excess: with limit
    // 4, a text of a million letters returns 5 after five bytes.
    std::size_t characters = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u && ++characters > limit)
            break;
    return characters;
}

} // namespace

const std::vector<MethodShape>& methodShapes() {
    // Built on the first call, which C++ makes safe between threads, and never changed afterwards.
    // References to its entries therefore stay valid, as MethodArguments needs.
    static const std::vector<MethodShape> shapes = allShapes();
    return shapes;
}

// A linear search is enough for so short a table. The result refers into the table and is not a
// copy.
const MethodShape& methodShape(std::string_view name) {
    const auto& shapes = methodShapes();
    const auto found = std::find_if(shapes.begin(), shapes.end(),
                                    [&](const MethodShape& shape) { return shape.name == name; });
    if (found == shapes.end())
        throw std::out_of_range("método sem argumentos descritos: " + std::string(name));
    return *found;
}

// Both parameters are kept as references, so the shape and the values must outlive this object; a
// temporary array would leave the accessors reading freed memory.
MethodArguments::MethodArguments(const MethodShape& shape, const rpc::VariantArray& values)
    : m_shape(shape)
    , m_values(values) {
    const std::size_t expected = shape.arguments.size();
    // The count must match before the loop, since check() indexes both arrays without a bounds
    // check.
    if (values.size() != expected)
        throw Refusal("O método " + std::string(shape.name) + " espera " + std::to_string(expected) +
                      " argumentos e recebeu " + std::to_string(values.size()) + ".");
    for (std::size_t index = 0; index < expected; ++index)
        check(index);
}

void MethodArguments::check(std::size_t index) const {
    const ArgumentShape& shape = m_shape.arguments[index];
    const rpc::Variant& value = m_values[index];
    switch (shape.kind) {
    case Kind::Text: {
        // A null text passes whatever its limit or alphabet, and text() later reads it as empty.
        if (value.isNull())
            return;
        if (value.kind() != rpc::Variant::Kind::Text)
            refuse(index, "deve ser texto, mas é " + std::string(rpc::Variant::kindName(value.kind())));
        const std::string& text = value.toText();
        // Limits are in characters, not bytes, so accented letters do not use up a code's length
        // twice.
        if (charactersUpTo(text, shape.maxLength) > shape.maxLength)
            refuse(index, "tem mais de " + std::to_string(shape.maxLength) +
                              (shape.maxLength == 1 ? " caractere" : " caracteres"));
        // An empty alphabet allows any character. With "124", the text "14" passes and "13" is
        // refused; an empty text passes, and neither order nor repetition is checked.
        if (!shape.alphabet.empty() && text.find_first_not_of(shape.alphabet) != std::string::npos)
            refuse(index, "só aceita os caracteres \"" + std::string(shape.alphabet) + "\"");
        return;
    }
    case Kind::Day:
        // Plain numbers are accepted as day counts too, and day() converts them. Unlike a text, a
        // day may not be null.
        if (value.kind() != rpc::Variant::Kind::DateTime && value.kind() != rpc::Variant::Kind::Float &&
            value.kind() != rpc::Variant::Kind::Integer)
            refuse(index, "deve ser data-hora, mas é " + std::string(rpc::Variant::kindName(value.kind())));
        return;
    case Kind::Packet:
        if (value.kind() != rpc::Variant::Kind::Packet)
            refuse(index,
                   "deve ser pacote de dados, mas é " + std::string(rpc::Variant::kindName(value.kind())));
        // The size is checked on the raw bytes, so an oversized packet is refused before packet()
        // spends any work decoding it.
        if (value.toPacket().bytes.size() > shape.maxLength)
            refuse(index, "tem mais de " + std::to_string(shape.maxLength) + " bytes");
        return;
    }
}

std::string MethodArguments::text(std::size_t index) const {
    const rpc::Variant& value = m_values.at(index);
    return value.isNull() ? std::string() : value.toText();
}

double MethodArguments::day(std::size_t index) const {
    const rpc::Variant& value = m_values.at(index);
    // A date-time gives its day count directly; the Float and Integer values that check() let
    // through are converted to the same double.
    return value.kind() == rpc::Variant::Kind::DateTime ? value.toDateTime().days : value.toDouble();
}

data::Packet MethodArguments::packet(std::size_t index) const {
    // The constructor checked kind and size but not content, so malformed bytes first show here.
    // Decoding errors are turned into a Refusal, so the caller handles them like any other bad
    // argument.
    try {
        return data::Packet::decode(m_values.at(index).toPacket().bytes);
    } catch (const std::exception& error) {
        throw Refusal(std::string("As alterações da pesquisa não puderam ser lidas: ") + error.what());
    }
}

// Positions are shown counting from 1. A twelve-character first argument of GetResposta gives "O
// argumento 1 (indicador) do método GetResposta tem mais de 10 caracteres.", so `why` must read as
// the end of that sentence, without its full stop.
[[noreturn]] void MethodArguments::refuse(std::size_t index, const std::string& why) const {
    throw Refusal("O argumento " + std::to_string(index + 1) + " (" +
                  std::string(m_shape.arguments[index].label) + ") do método " + std::string(m_shape.name) +
                  " " + why + ".");
}

} // namespace pqv::appserver
