#pragma once

#include "server/RecordedCall.h"
#include "server/SurveyServer.h"

#include <deque>
#include <exception>
#include <map>
#include <string>
#include <vector>

namespace pqv::server {

// A survey server for tests and scenarios: it records every call with its exact arguments and answers
// each one from its script. For each method, answers queued with answerNext(), answerFailureNext() or
// raiseNext() are used first, in order; then the method's standing answer (setAnswer()); then, when it
// forwards, the server below answers; otherwise the call raises std::logic_error, so
// that a test never passes on an answer nobody prepared.
class RecordingSurveyServer : public SurveyServer {
public:
    RecordingSurveyServer() = default;
    RecordingSurveyServer(const RecordingSurveyServer&) = delete;
    RecordingSurveyServer& operator=(const RecordingSurveyServer&) = delete;

    // Calls that have no scripted answer go on to `server` (for instance the real one), and are recorded
    // here all the same.
    void forwardUnscriptedTo(SurveyServer& server) { m_forwardTo = &server; }

    // The next call of `method` returns `result` (a raw three-column result).
    void answerNext(const std::string& method, rpc::Variant result);
    // The next call of `method` returns the server's refusal [false, message, null].
    void answerFailureNext(const std::string& method, std::string message);
    // The next call of `method` raises `error`, as a broken connection does.
    void raiseNext(const std::string& method, std::exception_ptr error);
    // Every call of `method` without a queued answer returns `result`.
    void setAnswer(const std::string& method, rpc::Variant result);

    const std::vector<RecordedCall>& calls() const { return m_calls; }
    std::vector<RecordedCall> callsOf(const std::string& method) const;
    void clearCalls() { m_calls.clear(); }
    // Queued answers not used yet, of every method.
    std::size_t unusedAnswers() const;

protected:
    rpc::Variant invoke(const std::string& method, const rpc::VariantArray& arguments) override;

private:
    struct Answer {
        rpc::Variant result;
        std::exception_ptr error;
    };

    SurveyServer* m_forwardTo { nullptr };
    std::vector<RecordedCall> m_calls;
    std::map<std::string, std::deque<Answer>> m_queued;
    std::map<std::string, rpc::Variant> m_standing;
};

} // namespace pqv::server
