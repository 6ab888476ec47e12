#pragma once

#include <cstddef>
#include <memory>

namespace pqv::bench {

// A plain TCP ping-pong over loopback on blocking sockets with Nagle's delay off: each round trip writes
// `requestBytes` to a thread that reads them whole and writes `answerBytes` back, read whole. It is the
// transport a remote call of those frame sizes needs and nothing else: no framing, decoding or dispatch.
class LoopbackPingPong {
public:
    LoopbackPingPong(std::size_t requestBytes, std::size_t answerBytes);
    ~LoopbackPingPong();
    LoopbackPingPong(const LoopbackPingPong&) = delete;
    LoopbackPingPong& operator=(const LoopbackPingPong&) = delete;

    void roundTrip();

    std::size_t requestBytes() const;
    std::size_t answerBytes() const;

private:
    struct Sockets;
    std::unique_ptr<Sockets> m_sockets;
};

} // namespace pqv::bench
