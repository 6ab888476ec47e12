#pragma once

#include "web/WebExchange.h"
#include "web/WebServerSettings.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace pqv::web {

// The HTTP front of the customers' page, on Boost.Beast over Boost.Asio: it reads requests within the
// bounds of its settings, hands each to the handler on a pool of workers (never on the threads that read
// and write connections), and writes the answer with the security headers every page carries. A request
// that breaks a bound gets its 4xx page and the connection is closed.
class WebServer {
public:
    using Handler = std::function<WebResponse(const WebRequest&)>;
    // Called once per answered request, from a worker.
    using Log = std::function<void(const WebRequest&, const WebResponse&, std::chrono::microseconds)>;

    WebServer(WebServerSettings settings, Handler handler, Log log = {});
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Listens and serves; raises std::runtime_error (Portuguese) when the address or the certificate
    // cannot be used.
    void start();
    std::uint16_t port() const;
    // Stops accepting, closes every connection and waits for the requests being handled.
    void stop();

    // The headers of every answer: no inline script, no framing, no referrer, no sniffing.
    static constexpr const char* contentSecurityPolicy =
        "default-src 'self'; frame-ancestors 'none'; form-action 'self'; base-uri 'none'";

private:
    struct Running;
    WebServerSettings m_settings;
    Handler m_handler;
    Log m_log;
    std::unique_ptr<Running> m_running;
};

} // namespace pqv::web
