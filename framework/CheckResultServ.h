#pragma once

#include "rpc/Variant.h"

namespace pqv::framework {

// Reads the three-column result that every method of the application server answers:
// [success (Boolean), message (text), value].
//
// On success it returns the value. On a reported failure it raises ServerResultError with the server's
// message when `raiseOnFailure` is true, and returns a null variant otherwise. A result that does not
// have that form raises ServerResultError in either case. `helpContext` is accepted for the callers'
// sake and not used.
rpc::Variant CheckResultServ(const rpc::Variant& result, bool raiseOnFailure, int helpContext = 0);
// The same for a result that is not needed afterwards: the value is moved out, not copied (a data packet
// can be large).
rpc::Variant CheckResultServ(rpc::Variant&& result, bool raiseOnFailure, int helpContext = 0);

} // namespace pqv::framework
