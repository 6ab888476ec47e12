/*
 * Drives load against an in-process server and measures it. Served starts the server program and
 * records the port it got, connect opens a session there, and AnswerSaver uses such a session to
 * store one answer after another. openQuotes picks the surveys to work on, and runLoad repeats a
 * piece of work in several threads and gathers the latencies that percentile and median summarise.
 * An AnswerSaver keeps a local copy of the stored row without locking, so each instance belongs to
 * one thread at a time.
 */
#include "LoadClients.h"

#include "appserver/demo/DemoCatalog.h"
#include "appserver/remote/RdmPesqSatisf.h"
#include "appserver/remote/SurveyPackets.h"

#include "rpc/Frame.h"
#include "rpc/Message.h"
#include "rpc/MethodResult.h"
#include "rpc/PacketVariant.h"
#include "toolkit/data/PacketBuilder.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace pqv::bench {

using namespace appserver;

std::unique_ptr<rpc::Client> connect(const Endpoint& endpoint) {
    // The authority file has to be set before connecting, since a TLS handshake checks the
    // server's certificate against it.
    auto client = std::make_unique<rpc::Client>();
    if (!endpoint.caFile.empty())
        client->setTrustedCaFile(endpoint.caFile);
    client->connect("127.0.0.1", endpoint.port);
    client->startSession(RdmPesqSatisf::objectName, benchOperator, endpoint.secret);
    return client;
}

Served::Served(const std::string& database, std::string secret, std::vector<std::string> proxyPeers)
    : log(std::fopen("/dev/null", "w")) {
    ServerOptions options;
    options.database = database;
    // Port 0 leaves the choice to the system; start() returns the port obtained, which clients
    // need in the endpoint.
    options.listenPort = 0;
    options.proxyPeers = std::move(proxyPeers);
    program = std::make_unique<ServerProgram>(options, log);
    program->initialize();
    endpoint = { program->start(), std::move(secret) };
}

AnswerSaver::AnswerSaver(const Endpoint& endpoint, Store& store, const Quote& quote)
    : m_client(connect(endpoint)) {
    const Indicator indicator = DemoCatalog::generate().indicators.front();
    m_answers = store.allowedAnswers(indicator.key);
    // Exactly two answers, so that m_turn % 2 is a valid index.
    m_answers.resize(2);
    for (const auto& item : store.surveyItems({ quote.branchCode, quote.number }))
        if (item.indicatorKey == indicator.key)
            m_stored = item;
}

// Builds the change for the coming save without advancing m_turn, so frameBytes can call it
// between saves without disturbing their sequence.
rpc::EncodedPacket AnswerSaver::nextDelta() const {
    const AllowedAnswer& next = m_answers[m_turn % 2];
    data::PacketBuilder builder(SurveyPackets::surveySheetFields());
    const std::vector<data::Value> original { m_stored.treeCode,     "",
                                              m_stored.indicatorKey, m_stored.indicatorText,
                                              m_stored.answerCode,   m_stored.answerText,
                                              m_stored.branchCode,   m_stored.quoteNumber,
                                              m_stored.clientCode,   m_stored.rangeStart,
                                              m_stored.observation,  m_stored.operatorCode };
    builder.appendRow(original, data::UpdateStatus::Unmodified);
    // The second row carries only what changes; the unassigned fields stand for the values of the
    // row before. Positions 4, 5 and 11 are the answer code, answer text and operator in the order
    // of the original row.
    std::vector<data::Value> modified(original.size(), data::Value::unassigned());
    modified[4] = next.code;
    modified[5] = next.text;
    modified[11] = benchOperator;
    builder.appendRow(modified, data::UpdateStatus::Modified);
    return rpc::EncodedPacket { builder.finish().encode() };
}

void AnswerSaver::save() {
    const rpc::Variant result = m_client->call("SetPesqSatisf", { nextDelta() });
    if (!result.toArray().at(0).toBool())
        throw std::runtime_error("save refused: " + result.toArray().at(1).toText());
    // Only an accepted save gets here, so m_turn and m_stored still match the last accepted save
    // after a refusal. The index is the one nextDelta just used: turn 0 saves answer 0, turn 1
    // answer 1, turn 2 answer 0 again.
    const AllowedAnswer& next = m_answers[m_turn++ % 2];
    m_stored.answerCode = next.code;
    m_stored.answerText = next.text;
    m_stored.operatorCode = benchOperator;
}

AnswerSaver::FrameBytes AnswerSaver::frameBytes() const {
    // A call number of the size those of a long run have (three bytes).
    constexpr std::int64_t callNumber = 1000;
    const rpc::FrameLimits limits;
    // Encodes both messages locally; nothing is sent.
    return { rpc::Frame::encode(rpc::Message::call(callNumber, "SetPesqSatisf", { nextDelta() }).toVariant(),
                                limits)
                 .size(),
             rpc::Frame::encode(rpc::Message::answer(callNumber, rpc::MethodResult::success()).toVariant(),
                                limits)
                 .size() };
}

std::vector<Quote> openQuotes(Store& store, std::size_t count) {
    QuoteFilter filter;
    filter.statuses = { SurveyStatus::NotStarted, SurveyStatus::Pending };
    std::vector<Quote> quotes;
    for (const auto& branch : DemoCatalog::generate().branches) {
        filter.branchCode = branch.code;
        for (const auto& entry : store.quotes(filter)) {
            quotes.push_back(entry.quote);
            // Tested after each push, so count must be at least 1.
            if (quotes.size() == count)
                return quotes;
        }
    }
    throw std::runtime_error("the store has too few open surveys");
}

LoadFigures runLoad(int threads, std::chrono::milliseconds duration, const std::function<void(int)>& work) {
    // One list per thread, sized before any thread starts, so the threads append without a lock
    // and their references stay valid.
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(threads));
    std::atomic<bool> failed { false };
    std::vector<std::thread> running;
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + duration;
    for (int i = 0; i < threads; ++i)
        running.emplace_back([&, i] {
            auto& mine = latencies[static_cast<std::size_t>(i)];
            try {
                // The deadline is checked only between calls; one begun before it runs to its end
                // and is counted.
                for (auto now = std::chrono::steady_clock::now(); now < end;
                     now = std::chrono::steady_clock::now()) {
                    work(i);
                    mine.push_back(
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - now)
                            .count());
                }
            } catch (const std::exception& error) {
                std::fprintf(stderr, "load thread %d: %s\n", i, error.what());
                // An exception leaving a thread would terminate the process, so it becomes a flag,
                // checked after the joins. The other threads carry on until the deadline.
                failed = true;
            }
        });
    for (auto& thread : running)
        thread.join();
    // Measured after the joins to include calls that overran the deadline: 2000 calls over 2.5 s
    // give 800 per second, even if the duration was 2 s.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    LoadFigures figures;
    for (const auto& mine : latencies)
        figures.milliseconds.insert(figures.milliseconds.end(), mine.begin(), mine.end());
    if (failed || figures.milliseconds.empty())
        throw std::runtime_error("a load run failed");
    figures.perSecond = static_cast<double>(figures.milliseconds.size()) / seconds;
    return figures;
}

double percentile(std::vector<double> samples, double share) {
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    // Rounds down to an actual sample, without interpolating: with 10 samples and share 0.95, 8.55
    // becomes index 8, the ninth smallest. share must lie between 0 and 1.
    const auto index = static_cast<std::size_t>(share * static_cast<double>(samples.size() - 1));
    return samples[index];
}

// For an even number of samples this is the lower middle one: 1, 2, 3, 4 gives 2.
double median(std::vector<double> samples) {
    return percentile(std::move(samples), 0.5);
}

} // namespace pqv::bench
