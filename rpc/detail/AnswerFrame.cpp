/*
 * Turns the outcome of a call into one encoded frame, and writes bytes to a socket without
 * blocking. answerFrame() encodes the result or the error, and goes to failureFrame() when the
 * result raises ProtocolError. sendWithoutWaiting() knows nothing of frames and only reports how
 * far it got.
 */
#include "rpc/detail/AnswerFrame.h"

#include "rpc/Frame.h"
#include "rpc/Message.h"
#include "rpc/ProtocolError.h"
#include "rpc/TextExcerpt.h"

#include <sys/socket.h>

#include <cerrno>

namespace pqv::rpc::detail {

namespace {

std::string failureFrame(std::int64_t id, const std::string& error, const FrameLimits& limits) {
    try {
        return Frame::encode(Message::failedAnswer(id, error).toVariant(), limits);
    } catch (const ProtocolError&) {
        // The whole text was refused, so an excerpt is sent; a ProtocolError raised here reaches
        // the caller.
        return Frame::encode(Message::failedAnswer(id, excerpt(error, 200)).toVariant(), limits);
    }
}

} // namespace

std::string answerFrame(std::int64_t id, const std::string& method, Variant result,
                        std::optional<std::string> error, const FrameLimits& limits) {
    if (error) {
        return failureFrame(id, *error, limits);
    }
    try {
        return Frame::encode(Message::answer(id, std::move(result)).toVariant(), limits);
    } catch (const ProtocolError& refusal) {
        return failureFrame(
            id, "A resposta de " + excerpt(method) + " não pôde ser enviada: " + refusal.what(), limits);
    }
}

std::size_t sendWithoutWaiting(int socket, std::string_view bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_DONTWAIT makes just this call non-blocking, whatever the socket's mode, and
        // MSG_NOSIGNAL gives an EPIPE error instead of a SIGPIPE, which by default ends the
        // process.
        const ssize_t written =
            ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (written > 0) {
            sent += static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    return sent;
}

} // namespace pqv::rpc::detail
