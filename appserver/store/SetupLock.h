#pragma once

#include <chrono>
#include <functional>

namespace pqv::appserver {

// Who may set a store up: one server at a time creates the schema, loads the demo data and issues the
// operator's secret (Exclusive), while a server that only checks the store before serving (Shared) waits
// until no set-up is running, so it never sees a store half set up. Servers of one store take it through
// the store itself, so they need not run on one machine (PostgreSQL).
enum class SetupAccess { Exclusive, Shared };

// Held set-up access; given back when destroyed (and by the database when the process dies).
class SetupLock {
public:
    virtual ~SetupLock() = default;
};

// Calls tryOnce until it answers true or the wait has passed, pausing a little longer each time (up to a
// tenth of a second); true once it answered true.
bool retryUntil(std::chrono::milliseconds wait, const std::function<bool()>& tryOnce);

} // namespace pqv::appserver
