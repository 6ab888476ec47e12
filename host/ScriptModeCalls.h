#pragma once

#include "rpc/Variant.h"

#include <optional>
#include <string>
#include <vector>

namespace pqv::ui {
class ScenarioRunner;
}

namespace pqv::host {

// The calls that reached the server while a scenario runs, and the host's expectations about them
// (docs/scenarios.md):
// - "expect calls M1 M2 ...": the calls not checked yet are exactly these methods, in this order; "M+"
//   stands for one or more calls of M in a row; "expect calls" alone: there are none. It checks them all.
// - "expect call METHOD VALUE ...": the first call not checked yet is METHOD with exactly these
//   arguments (values written as ScriptModeValues.h says); "expect call+ ..." one or more such calls in
//   a row. They check those calls.
// - "expect delta rows N" / "expect delta row N [STATUS] FIELD VALUE ...": the packet argument of the
//   call that "expect call" checked last.
// - "expect result rows N" / "expect result row N FIELD VALUE ...": the packet that the last
//   "other-session" call returned, as the server's store holds it.
// While it lives, it hears every call made through a server connection of the process.
class ScriptCalls {
public:
    explicit ScriptCalls(ui::ScenarioRunner& runner);
    ~ScriptCalls();
    ScriptCalls(const ScriptCalls&) = delete;
    ScriptCalls& operator=(const ScriptCalls&) = delete;

    // What the last "other-session" call returned.
    void setResult(rpc::Variant value) { m_result = std::move(value); }

private:
    struct Call {
        std::string method;
        rpc::VariantArray arguments;
    };

    std::vector<Call> m_pending;
    std::optional<Call> m_lastChecked;
    std::optional<rpc::Variant> m_result;
};

} // namespace pqv::host
