/*
 * Plays the client for the tests, at two levels. exchange and exchangeTls build a well-formed
 * request with Beast, read one complete answer and throw on transport errors, sharing message and
 * readAnswer. rawExchange works on a plain socket instead, because its callers send broken or
 * unfinished requests and need to know when the server closed. formEncoded prepares values for
 * form bodies. All connections go to the local host.
 */
#include "web/tests/support/HttpExchange.h"

#include "web/Beast.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <stdexcept>

namespace pqv::web::testing {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// The number 11 is Beast's notation for HTTP/1.1. prepare_payload derives Content-Length from the
// body, so it has to come after the body is set.
http::request<http::string_body> message(const HttpRequest& request) {
    http::request<http::string_body> out(http::string_to_verb(request.method), request.target, 11);
    out.set(http::field::host, "127.0.0.1");
    if (!request.cookie.empty())
        out.set(http::field::cookie, request.cookie);
    if (!request.contentType.empty())
        out.set(http::field::content_type, request.contentType);
    out.body() = request.body;
    out.keep_alive(false);
    out.prepare_payload();
    return out;
}

// A template so that the plain and the TLS stream share the same reading code.
template <typename Stream>
HttpAnswer readAnswer(Stream& stream) {
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(8 * 1024 * 1024);
    http::read(stream, buffer, parser);
    const auto& response = parser.get();
    HttpAnswer answer;
    answer.status = response.result_int();
    // Names are stored in lower case, so "Set-Cookie" is found as "set-cookie" however the server
    // writes it. If a name occurs twice, the later value replaces the earlier one.
    for (const auto& field : response) {
        std::string name(field.name_string());
        for (auto& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        answer.headers[name] = std::string(field.value());
    }
    answer.body = response.body();
    return answer;
}

} // namespace

HttpAnswer exchange(std::uint16_t port, const HttpRequest& request) {
    net::io_context io;
    beast::tcp_stream stream(io);
    stream.expires_after(std::chrono::seconds(60));
    stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    http::write(stream, message(request));
    return readAnswer(stream);
}

HttpAnswer exchangeTls(std::uint16_t port, const std::string& caFile, const HttpRequest& request) {
    net::io_context io;
    net::ssl::context context(net::ssl::context::tls_client);
    context.load_verify_file(caFile);
    // Without this a client accepts whatever certificate it is shown. It is set before the stream
    // is made, because the stream takes its verify mode from the context at that point.
    context.set_verify_mode(net::ssl::verify_peer);
    beast::ssl_stream<beast::tcp_stream> stream(io, context);
    beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(60));
    beast::get_lowest_layer(stream).connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    stream.handshake(net::ssl::stream_base::client);
    http::write(stream, message(request));
    return readAnswer(stream);
}

// Sends the bytes and collects what comes back until the server closes or the wait is over. With
// empty bytes it merely holds a connection open.
RawAnswer rawExchange(std::uint16_t port, const std::string& bytes, std::chrono::milliseconds wait) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        throw std::runtime_error("connect failed");
    }
    const auto started = std::chrono::steady_clock::now();
    for (std::size_t sent = 0; sent < bytes.size();) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a connection
        // closed by the server into an error instead of a signal that would kill the test process;
        // an answer sent before closing can still be read below.
        const auto n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += static_cast<std::size_t>(n);
    }
    RawAnswer answer;
    const auto deadline = started + wait;
    for (;;) {
        // Computed anew in each round, so a server that sends in small pieces cannot stretch the
        // total wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd descriptor { socket, POLLIN, 0 };
        // Running out of time leaves closed false, which is how callers tell a silent server from
        // one that hung up.
        if (::poll(&descriptor, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buffer[4096];
        const auto n = ::recv(socket, buffer, sizeof buffer, 0);
        // Zero is an orderly close and a negative result an error such as a reset; both count as
        // closed.
        if (n <= 0) {
            answer.closed = true;
            break;
        }
        answer.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    answer.took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    ::close(socket);
    return answer;
}

// Works on bytes, not characters: a space becomes "+", CR LF becomes "%0D%0A" and an "é" in UTF-8
// becomes "%C3%A9".
std::string formEncoded(const std::string& value) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (const char c : value) {
        // With a signed char, bytes from 0x80 up would be negative, which isalnum does not accept
        // and which would give a negative index into the digits.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '*') {
            out += c;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 15];
        }
    }
    return out;
}

} // namespace pqv::web::testing
