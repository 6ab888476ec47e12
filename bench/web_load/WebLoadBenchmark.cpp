// 200 customers at once, each loading its survey page and submitting a changed answer of its first
// indicator (alternating between two answers, so that every submission writes), against 200 remote-call
// clients saving the same answer of quotes of their own with SetPesqSatisf, on the same SQLite store served
// by one server program, in alternating rounds. Plain and TLS are reported apart: with TLS both the page
// and the remote calls speak it.
#include "FigureLines.h"
#include "LoadClients.h"

#include "appserver/auth/SessionSecret.h"
#include "appserver/demo/DemoCatalog.h"
#include "appserver/program/ServerProgram.h"
#include "appserver/service/SurveyLinkService.h"
#include "appserver/setup/DemoSetup.h"
#include "appserver/store/SqliteStore.h"
#include "web/Beast.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

using namespace pqv::appserver;
using namespace pqv::bench;
namespace fs = std::filesystem;
namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

constexpr int customers = 200;
constexpr int rounds = 3;
constexpr auto roundLength = std::chrono::seconds(3);

fs::path cacheFolder() {
    fs::path folder = PQV_BENCH_CACHE_DIR;
    fs::create_directories(folder);
    return folder;
}

// A certificate for 127.0.0.1 made at run time with the openssl program.
void makeCertificate(const fs::path& certificate, const fs::path& key) {
    const std::string command =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
        " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
        key.string() + " -out " + certificate.string() + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("openssl could not make the benchmark's certificate");
}

// One customer's browser: a kept-alive connection (plain or TLS) and the form cookie.
class Customer {
public:
    Customer(std::uint16_t port, net::ssl::context* tls, std::string path, std::string indicator,
             std::vector<AllowedAnswer> answers)
        : m_port(port)
        , m_tls(tls)
        , m_path(std::move(path))
        , m_indicator(std::move(indicator))
        , m_answers(std::move(answers)) {}

    // Loads the page (its time goes to pageTimes) and submits the other answer; the page must thank.
    void visit(std::vector<double>& pageTimes) {
        const auto started = std::chrono::steady_clock::now();
        const auto page = exchange(http::verb::get, {});
        pageTimes.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
        if (page.result_int() != 200)
            throw std::runtime_error("page answered " + std::to_string(page.result_int()));
        if (const auto cookie = page[http::field::set_cookie]; !cookie.empty())
            m_cookie = std::string(cookie.substr(0, cookie.find(';')));
        const std::string form = "formulario=" + field(page.body(), "formulario") + "&versao_" + m_indicator +
                                 "=" + field(page.body(), "versao_" + m_indicator) + "&resposta_" +
                                 m_indicator + "=" + m_answers[m_turn++ % 2].code;
        const auto thanks = exchange(http::verb::post, form);
        if (thanks.result_int() != 200)
            throw std::runtime_error("submission answered " + std::to_string(thanks.result_int()));
    }

private:
    static std::string field(const std::string& page, const std::string& name) {
        const std::string marker = "name=\"" + name + "\" value=\"";
        const auto at = page.find(marker);
        if (at == std::string::npos)
            throw std::runtime_error("the page has no field " + name);
        const auto start = at + marker.size();
        return page.substr(start, page.find('"', start) - start);
    }

    template <typename Stream>
    http::response<http::string_body> send(Stream& stream, http::verb verb, const std::string& body) {
        http::request<http::string_body> request(verb, m_path, 11);
        request.set(http::field::host, "127.0.0.1");
        if (!m_cookie.empty())
            request.set(http::field::cookie, m_cookie);
        if (verb == http::verb::post)
            request.set(http::field::content_type, "application/x-www-form-urlencoded");
        request.body() = body;
        request.prepare_payload();
        http::write(stream, request);
        http::response<http::string_body> response;
        http::read(stream, m_buffer, response);
        return response;
    }

    http::response<http::string_body> exchange(http::verb verb, const std::string& body) {
        if (!m_plain && !m_secure) {
            const tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), m_port);
            if (m_tls) {
                m_secure.emplace(m_io, *m_tls);
                beast::get_lowest_layer(*m_secure).connect(endpoint);
                m_secure->handshake(net::ssl::stream_base::client);
            } else {
                m_plain.emplace(m_io);
                m_plain->connect(endpoint);
            }
        }
        auto response = m_tls ? send(*m_secure, verb, body) : send(*m_plain, verb, body);
        if (!response.keep_alive()) {
            m_plain.reset();
            m_secure.reset();
            m_buffer.clear();
        }
        return response;
    }

    std::uint16_t m_port;
    net::ssl::context* m_tls;
    std::string m_path;
    std::string m_indicator;
    std::vector<AllowedAnswer> m_answers;
    net::io_context m_io;
    std::optional<beast::tcp_stream> m_plain;
    std::optional<beast::ssl_stream<beast::tcp_stream>> m_secure;
    beast::flat_buffer m_buffer;
    std::string m_cookie;
    std::size_t m_turn { 0 };
};

void webAgainstRemoteCalls(bool tls) {
    const fs::path folder = cacheFolder();
    const std::string path = (folder / "web.db").string();
    for (const char* suffix : { "", "-wal", "-shm" })
        fs::remove(path + suffix);
    SqliteStore setup(path, 4);
    DemoSetup::Options demo;
    demo.quoteCount = 2000;
    DemoSetup::run(setup, demo);
    const std::string secret = SessionSecret::generate();
    setup.saveOperator({ benchOperator, "Medições", SessionSecret::hash(secret) });

    ServerOptions options;
    options.database = "sqlite:" + path;
    options.listenPort = 0;
    options.webListenHost = "127.0.0.1";
    options.webListenPort = 0;
    std::optional<net::ssl::context> clientTls;
    if (tls) {
        options.tlsCertificate = folder / "web-cert.pem";
        options.tlsKey = folder / "web-key.pem";
        makeCertificate(options.tlsCertificate, options.tlsKey);
        clientTls.emplace(net::ssl::context::tls_client);
        clientTls->load_verify_file(options.tlsCertificate.string());
        clientTls->set_verify_mode(net::ssl::verify_peer);
    }
    CallLog log(std::fopen("/dev/null", "w"));
    ServerProgram program(options, log);
    program.initialize();
    const Endpoint endpoint { program.start(), secret,
                              tls ? options.tlsCertificate.string() : std::string() };

    // The customers and the remote-call clients answer the first indicator of quotes of their own.
    const auto quotes = openQuotes(setup, 2 * customers);
    const std::string indicator = DemoCatalog::generate().indicators.front().key;
    auto answers = setup.allowedAnswers(indicator);
    answers.resize(2);
    const SurveyLinkService links(setup, { "http://x", 30 });
    std::vector<std::unique_ptr<Customer>> people;
    std::vector<std::unique_ptr<AnswerSaver>> savers;
    for (int i = 0; i < customers; ++i) {
        const auto issued = links.GetLinkPesq(benchOperator, quotes[i].branchCode, quotes[i].number);
        if (!issued.success())
            throw std::runtime_error(issued.message);
        people.push_back(std::make_unique<Customer>(program.webPort(), clientTls ? &*clientTls : nullptr,
                                                    issued.value.url.substr(8), indicator, answers));
        savers.push_back(std::make_unique<AnswerSaver>(endpoint, setup, quotes[customers + i]));
    }

    std::vector<std::vector<double>> pageTimes(customers);
    std::vector<double> webRates, remoteRates, pages, submissions, saves;
    for (int round = 0; round < rounds; ++round) {
        for (auto& times : pageTimes)
            times.clear();
        const LoadFigures web = runLoad(customers, roundLength, [&](int i) {
            people[static_cast<std::size_t>(i)]->visit(pageTimes[static_cast<std::size_t>(i)]);
        });
        webRates.push_back(web.perSecond);
        submissions.insert(submissions.end(), web.milliseconds.begin(), web.milliseconds.end());
        for (const auto& times : pageTimes)
            pages.insert(pages.end(), times.begin(), times.end());
        const LoadFigures remote =
            runLoad(customers, roundLength, [&](int i) { savers[static_cast<std::size_t>(i)]->save(); });
        remoteRates.push_back(remote.perSecond);
        saves.insert(saves.end(), remote.milliseconds.begin(), remote.milliseconds.end());
    }
    const std::string how = tls ? "TLS" : "plain HTTP";
    figure("200 customers on SQLite over " + how + ", page p99", percentile(pages, 0.99), "goal", 20, "ms");
    figure("200 customers on SQLite over " + how + ", page median", median(pages), "goal p99", 20, "ms");
    figure("web submissions per second over " + how + " (page and submission, median of 3 rounds)",
           median(webRates), "remote-call saves per second (200 clients, SetPesqSatisf)", median(remoteRates),
           "/s");
    figure("200 customers over " + how + ", p99 of a page and its submission", percentile(submissions, 0.99),
           "p99 of a remote-call save", percentile(saves, 0.99), "ms");
    program.stop();
}

} // namespace

int main() {
    try {
        webAgainstRemoteCalls(false);
        webAgainstRemoteCalls(true);
        std::fputs("\n", stdout);
        std::fputs(figureLines().c_str(), stdout);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_web_load: %s\n", error.what());
        return 1;
    }
}
