/*
 * Logs a call first, then looks it up by method name in two tables: queues that shrink as they are
 * used, and standing answers that stay. The typed methods of the base class end in invoke(), so
 * what is scripted here decides what they return or raise.
 */
#include "server/RecordingSurveyServer.h"

#include "rpc/MethodResult.h"

#include <stdexcept>

namespace pqv::server {

void RecordingSurveyServer::answerNext(const std::string& method, rpc::Variant result) {
    // A null error marks an answer to return; invoke() raises only when the pointer is set.
    m_queued[method].push_back(Answer { std::move(result), nullptr });
}

void RecordingSurveyServer::answerFailureNext(const std::string& method, std::string message) {
    answerNext(method, rpc::MethodResult::failure(std::move(message)));
}

void RecordingSurveyServer::raiseNext(const std::string& method, std::exception_ptr error) {
    m_queued[method].push_back(Answer { rpc::Variant(), std::move(error) });
}

void RecordingSurveyServer::setAnswer(const std::string& method, rpc::Variant result) {
    m_standing[method] = std::move(result);
}

std::vector<RecordedCall> RecordingSurveyServer::callsOf(const std::string& method) const {
    std::vector<RecordedCall> result;
    for (const RecordedCall& call : m_calls) {
        if (call.method == method) {
            result.push_back(call);
        }
    }
    return result;
}

std::size_t RecordingSurveyServer::unusedAnswers() const {
    std::size_t count = 0;
    for (const auto& entry : m_queued) {
        count += entry.second.size();
    }
    return count;
}

rpc::Variant RecordingSurveyServer::invoke(const std::string& method, const rpc::VariantArray& arguments) {
    // Logged before the lookup, so a call that ends in an exception is recorded too.
    m_calls.push_back(RecordedCall { method, arguments });
    // A used-up queue stays in the map, empty, and front() on it would be undefined behaviour.
    if (auto queued = m_queued.find(method); queued != m_queued.end() && !queued->second.empty()) {
        // Taken off the queue before raising, so an injected error also strikes only once.
        Answer answer = std::move(queued->second.front());
        queued->second.pop_front();
        if (answer.error) {
            std::rethrow_exception(answer.error);
        }
        return answer.result;
    }
    if (auto standing = m_standing.find(method); standing != m_standing.end()) {
        return standing->second;
    }
    if (m_forwardTo) {
        return m_forwardTo->invoke(method, arguments);
    }
    throw std::logic_error("RecordingSurveyServer: no answer prepared for " + method);
}

} // namespace pqv::server
