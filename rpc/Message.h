#pragma once

#include "Variant.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pqv::rpc {

// One message of the protocol, the value of one frame. Every message is an array whose first element is its
// kind:
//   [0, id, method, [arguments]]           a call; the client numbers its calls
//   [1, id, error or nil, result]          the answer to the call with that id; result is nil on error
//   [2, object name, operator, secret]     the session start, the first message of the client
//   [3, refusal or nil]                    the answer to the session start
//   [4, reason]                            the sender closes the connection because of the reason
class Message {
public:
    enum class Kind : std::int64_t { Call = 0, Answer = 1, SessionStart = 2, SessionAnswer = 3, Closing = 4 };

    static Message call(std::int64_t id, std::string method, VariantArray arguments);
    static Message answer(std::int64_t id, Variant result);
    static Message failedAnswer(std::int64_t id, std::string error);
    static Message sessionStart(std::string objectName, std::string operatorCode, std::string secret);
    static Message sessionAccepted();
    static Message sessionRefused(std::string refusal);
    static Message closing(std::string reason);

    // Raises ProtocolError when the value is not one of the shapes above.
    static Message fromVariant(Variant value);
    Variant toVariant() const&;
    Variant toVariant() &&;

    Kind kind() const { return m_kind; }
    // Call and Answer.
    std::int64_t id() const { return m_id; }
    // Call.
    const std::string& method() const { return m_method; }
    const VariantArray& arguments() const { return m_arguments; }
    VariantArray& arguments() { return m_arguments; }
    // Answer: the error of the call; SessionAnswer: the refusal; Closing: the reason. Empty when none.
    const std::optional<std::string>& error() const { return m_error; }
    // Answer.
    const Variant& result() const { return m_result; }
    Variant& result() { return m_result; }
    // SessionStart.
    const std::string& objectName() const { return m_objectName; }
    const std::string& operatorCode() const { return m_operatorCode; }
    const std::string& secret() const { return m_secret; }

private:
    explicit Message(Kind kind)
        : m_kind(kind) {}

    Kind m_kind;
    std::int64_t m_id { 0 };
    std::string m_method;
    VariantArray m_arguments;
    std::optional<std::string> m_error;
    Variant m_result;
    std::string m_objectName;
    std::string m_operatorCode;
    std::string m_secret;
};

} // namespace pqv::rpc
