#pragma once

#include "rpc/FrameLimits.h"
#include "rpc/Variant.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pqv::rpc::detail {

// The frame that answers a call: its result, or its error. An error is answered whole when it fits in a
// frame, else by its beginning, and a result too large for a frame is answered by the error saying so:
// the peer always hears how its call ended, and the connection goes on.
std::string answerFrame(std::int64_t id, const std::string& method, Variant result,
                        std::optional<std::string> error, const FrameLimits& limits);

// Writes as much of the bytes to the connected socket as it takes now, without waiting; the number of
// bytes written (fewer when it is full or failed: the rest is left for the connection's own thread).
std::size_t sendWithoutWaiting(int socket, std::string_view bytes);

} // namespace pqv::rpc::detail
