#include "LoopbackPingPong.h"

#include "rpc/detail/Asio.h"

#include <string>
#include <thread>

namespace pqv::bench {

struct LoopbackPingPong::Sockets {
    Sockets(std::size_t request, std::size_t answer)
        : requestBytes(request)
        , answerBytes(answer)
        , acceptor(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0))
        , serverSocket(io)
        , clientSocket(io)
        , out(request, 'r')
        , in(answer, '\0') {
        std::thread accepting([this] { acceptor.accept(serverSocket); });
        clientSocket.connect(acceptor.local_endpoint());
        accepting.join();
        serverSocket.set_option(asio::ip::tcp::no_delay(true));
        clientSocket.set_option(asio::ip::tcp::no_delay(true));
        server = std::thread([this] { echo(); });
    }
    ~Sockets() {
        asio::error_code ignored;
        clientSocket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        clientSocket.close(ignored);
        server.join();
    }
    // The far end: reads a request whole, answers with the answer's bytes, until the client closes.
    void echo() {
        std::string received(requestBytes, '\0');
        const std::string answer(answerBytes, 'a');
        asio::error_code error;
        for (;;) {
            asio::read(serverSocket, asio::buffer(received), error);
            if (error)
                return;
            asio::write(serverSocket, asio::buffer(answer), error);
            if (error)
                return;
        }
    }

    std::size_t requestBytes;
    std::size_t answerBytes;
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor;
    asio::ip::tcp::socket serverSocket;
    asio::ip::tcp::socket clientSocket;
    std::string out;
    std::string in;
    std::thread server;
};

LoopbackPingPong::LoopbackPingPong(std::size_t requestBytes, std::size_t answerBytes)
    : m_sockets(std::make_unique<Sockets>(requestBytes, answerBytes)) {}

LoopbackPingPong::~LoopbackPingPong() = default;

void LoopbackPingPong::roundTrip() {
    asio::write(m_sockets->clientSocket, asio::buffer(m_sockets->out));
    asio::read(m_sockets->clientSocket, asio::buffer(m_sockets->in));
}

std::size_t LoopbackPingPong::requestBytes() const {
    return m_sockets->requestBytes;
}

std::size_t LoopbackPingPong::answerBytes() const {
    return m_sockets->answerBytes;
}

} // namespace pqv::bench
