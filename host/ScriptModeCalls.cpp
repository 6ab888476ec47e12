/*
 * Records the calls reported by TNetConnection and lets script lines check them. The observer
 * appends each call to m_pending; "calls" checks and empties the whole list, while "call" and
 * "call+" take matching calls from its front. The last call taken this way stays in m_lastChecked
 * for "delta", and "result" looks at m_result instead. The order of script lines therefore
 * matters: a call that one line has consumed is not seen by the next.
 */
#include "host/ScriptModeCalls.h"

#include "framework/TNetConnection.h"
#include "host/ScriptModeValues.h"
#include "toolkit/ui/ScenarioRunner.h"
#include "toolkit/ui/ScenarioScript.h"

namespace pqv::host {

namespace {

std::string joined(const std::vector<std::string>& words, const char* none) {
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text.empty() ? std::string(none) : text;
}

// "M+" patterns against the methods called, in order.
bool methodsMatch(const std::vector<std::string>& pattern, const std::vector<std::string>& seen) {
    // The index is that of the next call not yet matched. "A+ B" against A A B moves it to 2, then
    // 3, and succeeds. A repeated word takes every equal call that follows, so "A+ A" fails
    // against A A. Calls left over also fail.
    std::size_t at = 0;
    for (const std::string& word : pattern) {
        const bool repeated = word.size() > 1 && word.back() == '+';
        const std::string method = repeated ? word.substr(0, word.size() - 1) : word;
        if (at >= seen.size() || seen[at] != method)
            return false;
        ++at;
        while (repeated && at < seen.size() && seen[at] == method)
            ++at;
    }
    return at == seen.size();
}

} // namespace

ScriptCalls::ScriptCalls(ui::ScenarioRunner& runner) {
    // The observer is set through a static method and holds this, so the destructor must clear it.
    framework::TNetConnection::setCallObserver(
        [this](const std::string& method, const rpc::VariantArray& arguments) {
            m_pending.push_back({ method, arguments });
        });

    runner.addExpectation("calls", [this](ui::ScenarioRunner& r, const ui::ScenarioLine& line) {
        const std::vector<std::string> expected(line.words.begin() + 2, line.words.end());
        std::vector<std::string> seen;
        for (const Call& call : m_pending)
            seen.push_back(call.method);
        // Emptied before the comparison, so these calls are gone even when the line fails.
        m_pending.clear();
        if (!methodsMatch(expected, seen))
            r.fail("chamadas " + joined(expected, "nenhuma chamada"), joined(seen, "nenhuma chamada"));
    });

    // Shared by "call" and "call+", which keep their own copies because this local ends with the
    // constructor.
    auto expectCall = [this](ui::ScenarioRunner& r, const ui::ScenarioLine& line, bool repeated) {
        if (line.words.size() < 3)
            r.malformed("expect call[+] MÉTODO VALOR ...");
        const std::string& method = line.words[2];
        auto describe = [&](const Call& call) {
            std::string text = call.method;
            for (const rpc::Variant& argument : call.arguments)
                text += " " + valueWord(argument);
            return text;
        };
        auto matches = [&](const Call& call) {
            // Arguments start at words[3], so a line of 5 words expects exactly 2.
            if (call.method != method || call.arguments.size() != line.words.size() - 3)
                return false;
            for (std::size_t i = 0; i < call.arguments.size(); ++i)
                if (!wordMatches(r, line, i + 3, call.arguments[i]))
                    return false;
            return true;
        };
        std::string expected = method;
        for (std::size_t i = 3; i < line.words.size(); ++i)
            expected += " " + writtenWord(line, i);
        if (m_pending.empty())
            r.fail("a chamada " + expected, "nenhuma chamada");
        if (!matches(m_pending.front()))
            r.fail("a chamada " + expected, describe(m_pending.front()));
        // The front call has already matched. With call+, two matching calls followed by a
        // different one give a count of 2: the second becomes m_lastChecked and both are removed.
        std::size_t count = 1;
        while (repeated && count < m_pending.size() && matches(m_pending[count]))
            ++count;
        m_lastChecked = m_pending[count - 1];
        m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(count));
    };
    runner.addExpectation("call", [expectCall](ui::ScenarioRunner& r, const ui::ScenarioLine& line) {
        expectCall(r, line, false);
    });
    runner.addExpectation("call+", [expectCall](ui::ScenarioRunner& r, const ui::ScenarioLine& line) {
        expectCall(r, line, true);
    });

    runner.addExpectation("delta", [this](ui::ScenarioRunner& r, const ui::ScenarioLine& line) {
        std::optional<data::Packet> delta;
        // The first argument that yields a packet is used; without a checked call delta stays
        // empty.
        if (m_lastChecked)
            for (const rpc::Variant& argument : m_lastChecked->arguments)
                if (!delta)
                    delta = packetOf(argument);
        expectPacket(r, line, 2, delta,
                     m_lastChecked ? "delta de " + m_lastChecked->method
                                   : std::string("delta da última chamada"));
    });
    runner.addExpectation("result", [this](ui::ScenarioRunner& r, const ui::ScenarioLine& line) {
        expectPacket(r, line, 2, m_result ? packetOf(*m_result) : std::nullopt, "resultado da outra sessão");
    });
}

ScriptCalls::~ScriptCalls() {
    framework::TNetConnection::setCallObserver(nullptr);
}

} // namespace pqv::host
