// Sends the input to a running server as one peer would: a loopback connection, the input's bytes, the end
// of the sending side, then everything the server sends until it closes. The server runs in this process
// for the whole run, with a session of operator "ANA" (the secret of the seed corpus) and methods that
// echo, fail or answer packets. Every answer must be a stream of whole frames that decode into messages
// with the client's limits, and the server must close the connection soon after the peer has ended;
// anything else (a crash, a sanitizer report in any of its threads, a hang) is a finding.
#include "rpc/Frame.h"
#include "rpc/Message.h"
#include "rpc/MethodResult.h"
#include "rpc/ProtocolError.h"
#include "rpc/Server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

using namespace pqv::rpc;

namespace {

constexpr const char* objectName = "pqv31400.rdmPesqSatisf";
constexpr const char* goodOperator = "ANA";
constexpr const char* goodSecret = "c2VncmVkbyBkYSBzZXNzw6Nv";

void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

std::unique_ptr<Server> makeServer() {
    ServerSettings settings;
    settings.objectName = objectName;
    settings.threads = 2;
    settings.callThreads = 1;
    settings.sessionThreads = 1;
    // Every input comes from the same peer: no slowing down of failed sessions, short waits.
    settings.sessionThrottle.perOperator.freeFailures = 1u << 30;
    settings.sessionThrottle.perPeer.freeFailures = 1u << 30;
    settings.closingGrace = std::chrono::milliseconds(200);
    settings.sessionStartTimeout = std::chrono::seconds(2);
    settings.frameTimeout = std::chrono::seconds(2);
    settings.stopDeadline = std::chrono::seconds(2);
    settings.limits.maxFrameBytes = 1 << 20;

    MethodRegistry methods;
    const auto echo = [](const Session&, const VariantArray& arguments) {
        return MethodResult::success(Variant(arguments));
    };
    for (const char* name : { "GetOrca", "GetPesqSatisf", "SetPesqSatisf", "Soma" })
        methods.add(name, echo);
    methods.add("Falha", [](const Session&, const VariantArray&) -> Variant {
        throw std::runtime_error("Falha proposital do método.");
    });
    auto server = std::make_unique<Server>(settings, methods);
    server->onAuthenticate = [](const std::string& operatorCode, const std::string& secret) {
        if (operatorCode == goodOperator && secret == goodSecret)
            return SessionVerdict::accept();
        return SessionVerdict::refuse("Operador ou segredo da sessão inválido.");
    };
    server->start();
    return server;
}

Server& server() {
    static std::unique_ptr<Server> instance = makeServer(); // stopped when the run ends
    return *instance;
}

// A blocking loopback socket that gives up on reading after a while.
class Peer {
public:
    explicit Peer(std::uint16_t port)
        : m_socket(::socket(AF_INET, SOCK_STREAM, 0)) {
        if (m_socket < 0)
            fail("socket failed");
        timeval wait { 10, 0 };
        ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        ::setsockopt(m_socket, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
            !(errno == EINTR && connectFinishes())) {
            std::perror("connect");
            std::abort();
        }
        // Closed with a reset: millions of connections leave no TIME_WAIT behind to run out of ports.
        linger reset { 1, 0 };
        ::setsockopt(m_socket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    ~Peer() { ::close(m_socket); }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // Sends what the server takes; it may close before taking it all.
    void send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR)
                continue;
            if (sent <= 0)
                break;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        ::shutdown(m_socket, SHUT_WR);
    }

    // Everything until the server closes; aborts when it does not close in time.
    std::string receiveAll() {
        std::string received;
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::recv(m_socket, buffer, sizeof buffer, 0);
            if (got == 0)
                return received;
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK)
                    fail("the server kept the connection open after the peer ended it");
                return received; // reset: the server closed with bytes still unread
            }
            received.append(buffer, static_cast<std::size_t>(got));
            if (received.size() > (64u << 20))
                fail("the server sent more than 64 MiB");
        }
    }

private:
    // libFuzzer's timer signal may interrupt a connect that is still under way: it then goes on in the
    // background, and is done once the socket can be written to.
    bool connectFinishes() const {
        pollfd ready { m_socket, POLLOUT, 0 };
        int polled = 0;
        do
            polled = ::poll(&ready, 1, 10000);
        while (polled < 0 && errno == EINTR);
        int error = 0;
        socklen_t length = sizeof error;
        if (polled != 1 || ::getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            return false;
        errno = error;
        return error == 0;
    }

    int m_socket;
};

// What the server sent: whole frames, each a message.
void checkAnswers(std::string_view received) {
    const FrameLimits limits;
    while (!received.empty()) {
        if (received.size() < Frame::HeaderSize)
            fail("the server sent part of a frame header");
        Frame::Header header {};
        for (std::size_t k = 0; k < Frame::HeaderSize; ++k)
            header[k] = static_cast<std::uint8_t>(received[k]);
        received.remove_prefix(Frame::HeaderSize);
        const std::size_t size = Frame::bodySize(header, limits);
        if (size > received.size())
            fail("the server sent part of a frame");
        Message::fromVariant(Frame::decodeBody(received.substr(0, size), limits));
        received.remove_prefix(size);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    server();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Peer peer(server().port());
    peer.send(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string received = peer.receiveAll();
    try {
        checkAnswers(received);
    } catch (const ProtocolError& error) {
        std::fprintf(stderr, "the server sent what is not the protocol: %s\n", error.what());
        std::abort();
    }
    return 0;
}
