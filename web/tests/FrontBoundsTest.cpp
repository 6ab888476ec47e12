/*
 * Checks the limits of the web front on real connections: sizes, deadlines, failed look-ups,
 * number of connections and TLS. Requests that a proper HTTP client would not send go through
 * rawExchange as plain bytes, and its record of bytes, closing and time is what gets judged. Each
 * fixture class overrides one part of the base settings, so a test belongs to the class whose
 * limits it relies on. The timed expectations depend on those settings and have to move with them.
 */
#include "web/tests/support/WebFixture.h"

#include "rpc/tests/TestCertificates.h"

#include <gmock/gmock.h>

#include <thread>

namespace pqv::web::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using namespace std::chrono_literals;

class FrontBoundsTest : public WebFixture {
protected:
    // Small enough for a test to use up: three misses are answered with 404 and the next look-up
    // with 429. Other tests of this class must stay within the three.
    unsigned failedLookupsPerMinute() const override { return 3; }
};

// Writes the request by hand so that limits can be exceeded freely. Each line in headers has to
// bring its own CR LF. Content-Length is left out only for a GET without body, so a DELETE carries
// "Content-Length: 0". Without a Connection header, HTTP/1.1 keeps the connection open.
std::string requestOf(const std::string& method, const std::string& target, const std::string& headers = {},
                      const std::string& body = {}) {
    return method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers +
           (body.empty() && method == "GET" ? ""
                                            : "Content-Length: " + std::to_string(body.size()) + "\r\n") +
           "\r\n" + body;
}

TEST_P(FrontBoundsTest, RequestsPastABoundGetTheir4xxAndTheConnectionCloses) {
    const std::string path = linkPath("2024000002");
    struct Case {
        const char* name;
        std::string bytes;
        std::string status;
    };
    // The sizes lie clearly past the bounds: the target has 610 characters against 512, the header
    // 9000 against 8192 and the body 71680 against 65536.
    const std::vector<Case> cases {
        { "target longer than 512 bytes", requestOf("GET", "/pesquisa/" + std::string(600, 'a')), "414" },
        { "headers over 8 KiB", requestOf("GET", path, "X-Big: " + std::string(9000, 'x') + "\r\n"), "431" },
        { "body over 64 KiB",
          requestOf("POST", path, "Content-Type: application/x-www-form-urlencoded\r\n",
                    std::string(70 * 1024, 'a')),
          "413" },
        { "not HTTP", "HELLO THERE\r\n\r\n", "400" },
        { "another method", requestOf("DELETE", path), "405" },
        { "a page that does not exist", requestOf("GET", "/admin"), "404" },
    };
    for (const auto& c : cases) {
        const RawAnswer answer = rawExchange(port(), c.bytes, 10s);
        EXPECT_THAT(answer.bytes, StartsWith("HTTP/1.1 " + c.status)) << c.name;
        // An unknown page or method leaves the connection usable, so for 404 and 405 the closing
        // is not demanded.
        EXPECT_TRUE(answer.closed || c.status == "405" || c.status == "404") << c.name;
    }
    EXPECT_EQ(stored("2024000002", "I1"), "BO|Equipe chegou 10 minutos antes|ANA");
    // The front goes on serving.
    EXPECT_EQ(get(path).status, 200u);
}

// Stops sending at three points: before the first byte, within the headers and within the body. In
// each case the server has to end the connection by itself.
TEST_P(FrontBoundsTest, HeadersOrBodyThatDoNotArriveInTimeCloseTheConnection) {
    const std::string path = linkPath("2024000002");
    // The fixture's deadlines are 800 ms for the headers and for the body.
    const RawAnswer silent = rawExchange(port(), "", 10s);
    EXPECT_TRUE(silent.closed);
    // A little under the 800 ms deadline, to leave room for timer differences, but enough to show
    // that the server did wait.
    EXPECT_GE(silent.took, 700ms);
    EXPECT_TRUE(silent.bytes.empty());

    const RawAnswer halfHeader = rawExchange(port(), "GET " + path + " HTTP/1.1\r\nHost: x\r\n", 10s);
    EXPECT_TRUE(halfHeader.closed);
    // Well below the 10 s that rawExchange would wait, so the end came from the server.
    EXPECT_LT(halfHeader.took, 9s);

    // Announces 100 bytes and sends 14. The answer within them must not be stored.
    const RawAnswer halfBody =
        rawExchange(port(),
                    "POST " + path +
                        " HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                        "Content-Length: 100\r\n\r\nresposta_I2=SI",
                    10s);
    EXPECT_TRUE(halfBody.closed);
    EXPECT_LT(halfBody.took, 9s);
    EXPECT_EQ(stored("2024000002", "I2"), "");
}

// Sends both requests in one go without waiting for the first answer. The stylesheet's content
// type in the bytes shows that the second one was answered on the same connection.
TEST_P(FrontBoundsTest, KeptAliveConnectionCarriesSeveralRequests) {
    const std::string path = linkPath("2024000002");
    const RawAnswer answer =
        rawExchange(port(), requestOf("GET", path) + requestOf("GET", "/pesquisa.css"), 3s);
    EXPECT_THAT(answer.bytes, StartsWith("HTTP/1.1 200"));
    EXPECT_THAT(answer.bytes, HasSubstr("text/css"));
}

TEST_P(FrontBoundsTest, AnAddressThatMissesTooManyLinksWaits) {
    const std::string path = linkPath("2024000002");
    // 42 letters and one digit make 43 characters, the length of a real link, and the digit makes
    // each miss a different link.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(get("/pesquisa/" + std::string(42, 'A') + std::to_string(k)).status, 404u);
    const HttpAnswer refused = get("/pesquisa/" + std::string(43, 'C'));
    EXPECT_EQ(refused.status, 429u);
    EXPECT_THAT(refused.body, HasSubstr("Aguarde alguns minutos"));
    // Even a good link waits: the look-up is refused before the store is asked.
    EXPECT_EQ(get(path).status, 429u);
}

PQV_WEB_FOR_EVERY_STORE(FrontBoundsTest);

// A front with a connection budget of two.
class ConnectionBudgetTest : public WebFixture {
protected:
    WebServerSettings serverSettings() const override {
        auto settings = WebFixture::serverSettings();
        settings.maxConnections = 2;
        // Longer than the 3 s for which the test holds its connections; a shorter deadline would
        // free their places too early.
        settings.headerDeadline = 5s;
        return settings;
    }
};

TEST_P(ConnectionBudgetTest, ConnectionsPastTheBudgetAreClosedAtOnce) {
    const std::string path = linkPath("2024000002");
    // Two connections that hold their place, sending nothing.
    std::vector<std::thread> holders;
    std::atomic<int> held { 0 };
    for (int k = 0; k < 2; ++k)
        holders.emplace_back([&] {
            rawExchange(port(), "", 3s);
            ++held;
        });
    // The third is closed without an answer well before the holders' deadline.
    RawAnswer third;
    // The holders connect in threads of their own and may not be there yet, in which case this
    // request is still answered. It is repeated until a connection is closed without a byte.
    for (int attempt = 0; attempt < 50; ++attempt) {
        std::this_thread::sleep_for(20ms);
        third = rawExchange(port(), requestOf("GET", path), 2s);
        if (third.closed && third.bytes.empty())
            break;
    }
    EXPECT_TRUE(third.closed);
    EXPECT_TRUE(third.bytes.empty());
    for (auto& holder : holders)
        holder.join();
    // Joining the holders has closed their connections, so the budget has room again.
    EXPECT_EQ(get(path).status, 200u);
}

PQV_WEB_FOR_EVERY_STORE(ConnectionBudgetTest);

// The front over TLS with the test authority's certificate.
class TlsFrontTest : public WebFixture {
protected:
    WebServerSettings serverSettings() const override {
        auto settings = WebFixture::serverSettings();
        settings.tlsCertificate = certificates().serverCertificate();
        settings.tlsKey = certificates().serverKey();
        return settings;
    }
    // Made on first use and kept until the process ends, so the server and the client side of each
    // test use the same authority.
    static const TestCertificates& certificates() {
        static const TestCertificates made;
        return made;
    }
};

TEST_P(TlsFrontTest, PagesAreServedOverTlsWithStrictTransportSecurityAndASecureCookie) {
    const std::string path = linkPath("2024000002");
    const HttpAnswer page =
        exchangeTls(port(), certificates().caFile().string(), { "GET", path, {}, {}, {} });
    EXPECT_EQ(page.status, 200u);
    // 31536000 seconds are 365 days of 86400 seconds.
    EXPECT_EQ(page.header("strict-transport-security"), "max-age=31536000");
    EXPECT_THAT(page.header("set-cookie"), HasSubstr("; Secure"));
    const HttpAnswer answer = exchangeTls(port(), certificates().caFile().string(),
                                          { "POST", path, cookieOf(page), "application/x-www-form-urlencoded",
                                            formFrom(page.body, { { "resposta_I2", "NA" } }) });
    EXPECT_EQ(answer.status, 200u);
    EXPECT_EQ(stored("2024000002", "I2"), "NA||CLIENTE");
    // Plain HTTP to the TLS front gets nothing.
    const RawAnswer plain = rawExchange(port(), requestOf("GET", path), 5s);
    EXPECT_THAT(plain.bytes, ::testing::Not(HasSubstr("200")));
}

PQV_WEB_FOR_EVERY_STORE(TlsFrontTest);

} // namespace
} // namespace pqv::web::testing
