#pragma once

#include <string>

namespace pqv::web {

// A request of the customers' page as the handler sees it, read by the HTTP front.
struct WebRequest {
    enum class Method { Get, Post, Other };

    Method method { Method::Get };
    std::string target;
    std::string cookie;      // the Cookie header
    std::string contentType; // the Content-Type header
    std::string body;
    std::string peerAddress; // the client's address, without the port
    bool secure { false };   // arrived over TLS
};

// Its answer, to which the front adds the security headers.
struct WebResponse {
    unsigned status { 200 };
    std::string body;
    std::string contentType { "text/html; charset=utf-8" };
    std::string setCookie; // a Set-Cookie header, when not empty
    bool cacheable { false };
    // What the log line says of the request besides its status (never a token).
    std::string logNote;
};

} // namespace pqv::web
