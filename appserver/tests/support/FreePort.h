#pragma once

namespace pqv::appserver::testing {

// A loopback TCP port that nothing listens on: bound to port 0, read back and released again.
int freeLoopbackPort();

} // namespace pqv::appserver::testing
