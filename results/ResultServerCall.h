#pragma once

#include "rpc/Variant.h"

#include <functional>

namespace pqv::results {

// Asks the server with the busy animation running, and returns the value of its result once the
// framework's check has passed it (a refusal or failure raises with the server's message).
rpc::Variant askServer(const std::function<rpc::Variant()>& call);

} // namespace pqv::results
