/*
 * Builds the protocol's messages and converts them to and from the array that travels in a frame.
 * Each factory fills the fields of its kind and leaves the others at their defaults. On receipt,
 * fromVariant checks the array's shape and hands the elements to those same factories; for
 * sending, toVariant writes them in the order fromVariant reads them. A shape that is refused ends
 * in malformed, which raises ProtocolError.
 */
#include "Message.h"

#include "ProtocolError.h"

namespace pqv::rpc {

namespace {

// Being noreturn, it lets the checks below, and the default case of fromVariant, end without
// returning a value.
[[noreturn]] void malformed(const std::string& detail) {
    throw ProtocolError("Mensagem fora do formato do protocolo: " + detail + ".");
}

void expectSize(const VariantArray& elements, std::size_t size, const char* what) {
    if (elements.size() != size) {
        malformed(std::string(what) + " deve ter " + std::to_string(size) + " elementos e tem " +
                  std::to_string(elements.size()));
    }
}

// The kind is tested before toText, so that a mismatch is reported as a ProtocolError naming the
// element. The result is a reference, and callers copy the text out of it.
const std::string& expectText(const Variant& value, const char* what) {
    if (value.kind() != Variant::Kind::Text) {
        malformed(std::string(what) + " deve ser texto e é " + std::string(Variant::kindName(value.kind())));
    }
    return value.toText();
}

// Zero is accepted. The kind is tested first, so toInteger is reached only for an integer.
std::int64_t expectId(const Variant& value) {
    if (value.kind() != Variant::Kind::Integer || value.toInteger() < 0) {
        malformed("o número da chamada deve ser um inteiro não negativo");
    }
    return value.toInteger();
}

// Only nil counts as absent: an empty text is still a value, so an answer carrying "" as its error
// is a failed one.
std::optional<std::string> expectOptionalText(const Variant& value, const char* what) {
    if (value.isNull()) {
        return std::nullopt;
    }
    return expectText(value, what);
}

} // namespace

Message Message::call(std::int64_t id, std::string method, VariantArray arguments) {
    Message message(Kind::Call);
    message.m_id = id;
    message.m_method = std::move(method);
    message.m_arguments = std::move(arguments);
    return message;
}

Message Message::answer(std::int64_t id, Variant result) {
    Message message(Kind::Answer);
    message.m_id = id;
    message.m_result = std::move(result);
    return message;
}

// The result stays at its default, which toVariant still writes as the fourth element, because
// fromVariant insists on four.
Message Message::failedAnswer(std::int64_t id, std::string error) {
    Message message(Kind::Answer);
    message.m_id = id;
    message.m_error = std::move(error);
    return message;
}

Message Message::sessionStart(std::string objectName, std::string operatorCode, std::string secret) {
    Message message(Kind::SessionStart);
    message.m_objectName = std::move(objectName);
    message.m_operatorCode = std::move(operatorCode);
    message.m_secret = std::move(secret);
    return message;
}

// Acceptance is nothing more than an unset m_error, sent as [3, nil].
Message Message::sessionAccepted() {
    return Message(Kind::SessionAnswer);
}

Message Message::sessionRefused(std::string refusal) {
    Message message(Kind::SessionAnswer);
    message.m_error = std::move(refusal);
    return message;
}

Message Message::closing(std::string reason) {
    Message message(Kind::Closing);
    message.m_error = std::move(reason);
    return message;
}

// The value is taken by copy or move and owned here, so arguments and results can be moved out of
// its elements instead of duplicated.
Message Message::fromVariant(Variant value) {
    if (value.kind() != Variant::Kind::Array) {
        malformed("a mensagem deve ser uma lista e é " + std::string(Variant::kindName(value.kind())));
    }
    VariantArray& elements = value.toArray();
    // The emptiness test has to come first, since elements[0] does not exist in an empty array.
    if (elements.empty() || elements[0].kind() != Variant::Kind::Integer) {
        malformed("a mensagem deve começar pelo seu tipo");
    }
    switch (elements[0].toInteger()) {
    case static_cast<std::int64_t>(Kind::Call): {
        expectSize(elements, 4, "a chamada");
        const std::int64_t id = expectId(elements[1]);
        std::string method = expectText(elements[2], "o nome do método");
        if (method.empty()) {
            malformed("o nome do método está vazio");
        }
        if (elements[3].kind() != Variant::Kind::Array) {
            malformed("os argumentos devem vir numa lista");
        }
        return call(id, std::move(method), std::move(elements[3].toArray()));
    }
    case static_cast<std::int64_t>(Kind::Answer): {
        expectSize(elements, 4, "a resposta");
        const std::int64_t id = expectId(elements[1]);
        std::optional<std::string> error = expectOptionalText(elements[2], "o erro da resposta");
        // An error wins over a result: [1, 7, "x", 5] becomes the failed answer 7 with "x", and
        // the 5 is dropped unread.
        if (error) {
            return failedAnswer(id, std::move(*error));
        }
        return answer(id, std::move(elements[3]));
    }
    case static_cast<std::int64_t>(Kind::SessionStart):
        expectSize(elements, 4, "o início de sessão");
        return sessionStart(expectText(elements[1], "o nome do objeto"),
                            expectText(elements[2], "o operador"), expectText(elements[3], "a senha"));
    case static_cast<std::int64_t>(Kind::SessionAnswer): {
        expectSize(elements, 2, "a resposta ao início de sessão");
        std::optional<std::string> refusal = expectOptionalText(elements[1], "a recusa da sessão");
        return refusal ? sessionRefused(std::move(*refusal)) : sessionAccepted();
    }
    // Unlike the refusal above, the reason is mandatory: nil here is malformed.
    case static_cast<std::int64_t>(Kind::Closing):
        expectSize(elements, 2, "o aviso de encerramento");
        return closing(expectText(elements[1], "o motivo do encerramento"));
    default:
        malformed("tipo de mensagem desconhecido " + std::to_string(elements[0].toInteger()));
    }
}

// Works on a copy, so this message keeps its contents, at the price of duplicating arguments and
// result.
Variant Message::toVariant() const& {
    Message copy = *this;
    return std::move(copy).toVariant();
}

// Moves the texts, arguments and result out, so the message must not be read afterwards.
Variant Message::toVariant() && {
    // Built element by element: a braced list would copy every element, a large result included.
    VariantArray elements;
    // Four is the longest shape, so the array never has to grow.
    elements.reserve(4);
    elements.emplace_back(static_cast<std::int64_t>(m_kind));
    const auto errorOrNull = [this] {
        return m_error ? Variant(std::move(*m_error)) : Variant();
    };
    switch (m_kind) {
    case Kind::Call:
        elements.emplace_back(m_id);
        elements.emplace_back(std::move(m_method));
        elements.emplace_back(std::move(m_arguments));
        break;
    case Kind::Answer:
        elements.emplace_back(m_id);
        elements.push_back(errorOrNull());
        elements.push_back(std::move(m_result));
        break;
    case Kind::SessionStart:
        elements.emplace_back(std::move(m_objectName));
        elements.emplace_back(std::move(m_operatorCode));
        elements.emplace_back(std::move(m_secret));
        break;
    case Kind::SessionAnswer:
    case Kind::Closing:
        elements.push_back(errorOrNull());
        break;
    }
    return Variant(std::move(elements));
}

} // namespace pqv::rpc
