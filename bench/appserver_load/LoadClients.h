#pragma once

#include "appserver/model/Quote.h"
#include "appserver/model/SurveyItem.h"
#include "appserver/program/ServerProgram.h"
#include "appserver/remote/CallLog.h"
#include "appserver/store/Store.h"

#include "rpc/Client.h"
#include "rpc/EncodedPacket.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pqv::bench {

// The operator every benchmark client starts its session with.
inline const std::string benchOperator = "BENCH";

// A served store to talk to: where it listens and the operator's secret.
struct Endpoint {
    std::uint16_t port { 0 };
    std::string secret;
    // Not empty: the server speaks TLS and its certificate is among these authorities.
    std::string caFile {};
};

std::unique_ptr<rpc::Client> connect(const Endpoint& endpoint);

// The server program over a store, with its default settings, on a free loopback port, its log
// discarded; and the operator's secret. `proxyPeers`: the load balancers it reads the PROXY header of.
struct Served {
    Served(const std::string& database, std::string secret, std::vector<std::string> proxyPeers = {});
    appserver::CallLog log;
    std::unique_ptr<appserver::ServerProgram> program;
    Endpoint endpoint;
};

// One client saving answers of the first indicator of one quote, alternating between two allowed
// answers; each delta's original values are what the previous save stored.
class AnswerSaver {
public:
    AnswerSaver(const Endpoint& endpoint, appserver::Store& store, const appserver::Quote& quote);
    void save();

    // The sizes of a save's call frame and of its answer's frame, as they travel.
    struct FrameBytes {
        std::size_t call { 0 };
        std::size_t answer { 0 };
    };
    FrameBytes frameBytes() const;

private:
    rpc::EncodedPacket nextDelta() const;

    std::unique_ptr<rpc::Client> m_client;
    std::vector<appserver::AllowedAnswer> m_answers;
    appserver::SurveyItem m_stored;
    std::size_t m_turn { 0 };
};

// The quotes of a store whose surveys take answers (not started or pending), `count` of them.
std::vector<appserver::Quote> openQuotes(appserver::Store& store, std::size_t count);

// Throughput and latencies of a number of threads doing one kind of work for a while.
struct LoadFigures {
    double perSecond { 0 };
    std::vector<double> milliseconds;
};

// Runs work(i) in `threads` threads, each in a loop, for the duration; `prepare(i)` runs first in each.
LoadFigures runLoad(int threads, std::chrono::milliseconds duration, const std::function<void(int)>& work);

double percentile(std::vector<double> samples, double share);
double median(std::vector<double> samples);

} // namespace pqv::bench
