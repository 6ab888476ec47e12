#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>

namespace pqv::web::testing {

// An answer read from the front: status, headers by lower-case name, body.
struct HttpAnswer {
    unsigned status { 0 };
    std::map<std::string, std::string> headers;
    std::string body;

    std::string header(const std::string& name) const {
        const auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
};

// One request to 127.0.0.1:port on a connection of its own, plain or over TLS (trusting caFile), with
// Beast's client side.
struct HttpRequest {
    std::string method { "GET" };
    std::string target;
    std::string cookie;
    std::string contentType;
    std::string body;
};

HttpAnswer exchange(std::uint16_t port, const HttpRequest& request);
HttpAnswer exchangeTls(std::uint16_t port, const std::string& caFile, const HttpRequest& request);

// Raw bytes on a plain connection: sends them, then reads until the front closes the connection or the
// wait ends. `closed` says whether it closed.
struct RawAnswer {
    std::string bytes;
    bool closed { false };
    std::chrono::milliseconds took { 0 };
};
RawAnswer rawExchange(std::uint16_t port, const std::string& bytes, std::chrono::milliseconds wait);

// Percent-encodes a form value as browsers do.
std::string formEncoded(const std::string& value);

} // namespace pqv::web::testing
