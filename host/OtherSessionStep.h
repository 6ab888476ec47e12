#pragma once

#include "rpc/Variant.h"

#include <functional>

namespace pqv::ui {
class ScenarioRunner;
}

namespace pqv::host {

// The scenario step "other-session METHOD VALUE ...": another session of the same operator, on a
// connection of its own to the screen's server, calls one of the server's methods with the values written
// as "expect call" writes them (texts, numbers, date-times, null, Booleans), as a second user at another
// desk would. The line fails with the server's message when the call is
// refused or fails. Its call is heard like any other, so "expect calls" lists it. `onResult` receives
// what the call returned (the value that the result check gives), for "expect result".
void addOtherSessionStep(ui::ScenarioRunner& runner, std::function<void(rpc::Variant)> onResult = {});

} // namespace pqv::host
