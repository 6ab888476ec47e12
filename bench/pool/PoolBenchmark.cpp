// Two servers on one PostgreSQL database (a cluster with full durability), served as pqv31400-server serves
// (its default pools), and 64 clients saving answers, each on a quote of its own:
// - through HAProxy with the pool configuration the project ships (TCP mode, least connections, the PROXY
//   protocol header before each connection), which spreads the clients over the two servers;
// - against the same number of clients connected straight to the two servers, half to each: the same
//   servers, the same store, the same work, without the balancer.
// The two run in alternating rounds; the figures are the median throughput of the rounds and the median and
// 99th-percentile latency of all their calls.
#include "FigureLines.h"
#include "LoadClients.h"

#include "appserver/auth/SessionSecret.h"
#include "appserver/setup/DemoSetup.h"
#include "appserver/store/PostgresStore.h"
#include "appserver/tests/support/HaproxyProcess.h"
#include "appserver/tests/support/PostgresCluster.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

using namespace pqv::appserver;
using namespace pqv::bench;

namespace {

constexpr int clients = 64;
constexpr int rounds = 5;
constexpr auto roundLength = std::chrono::seconds(3);

void poolSaves() {
    testing::PostgresCluster cluster(testing::PostgresCluster::Durability::Full);
    const std::string address = cluster.createDatabase("pool");
    PostgresStore setup(address, 4);
    DemoSetup::Options demo;
    demo.quoteCount = 2000;
    DemoSetup::run(setup, demo);
    const std::string secret = SessionSecret::generate();
    setup.saveOperator({ benchOperator, "Medições", SessionSecret::hash(secret) });

    // The balancer puts the PROXY protocol header before each connection, as the shipped configuration says;
    // the servers in this process serve no /health, so it checks them with a TCP connection.
    const Served first(address, secret, { "127.0.0.1" }), second(address, secret, { "127.0.0.1" });
    const testing::HaproxyProcess balancer({ first.endpoint.port, second.endpoint.port });
    const auto quotes = openQuotes(setup, 2 * clients);
    std::vector<std::unique_ptr<AnswerSaver>> balanced, straight;
    for (int i = 0; i < clients; ++i) {
        balanced.push_back(std::make_unique<AnswerSaver>(Endpoint { balancer.port(), secret }, setup,
                                                         quotes[static_cast<std::size_t>(i)]));
        straight.push_back(std::make_unique<AnswerSaver>(i % 2 == 0 ? first.endpoint : second.endpoint, setup,
                                                         quotes[static_cast<std::size_t>(clients + i)]));
    }
    const auto states = balancer.servers();
    std::printf("HAProxy gave the %d balanced clients %ld and %ld connections\n", clients,
                states.at(testing::HaproxyProcess::serverName(0)).current,
                states.at(testing::HaproxyProcess::serverName(1)).current);

    std::vector<double> balancedRates, straightRates, balancedTimes, straightTimes;
    for (int round = 0; round < rounds; ++round) {
        for (auto [savers, rates, times] : { std::tuple { &balanced, &balancedRates, &balancedTimes },
                                             std::tuple { &straight, &straightRates, &straightTimes } }) {
            const LoadFigures figures =
                runLoad(clients, roundLength, [savers = savers](int i) { (*savers)[i]->save(); });
            rates->push_back(figures.perSecond);
            times->insert(times->end(), figures.milliseconds.begin(), figures.milliseconds.end());
        }
    }
    const std::string what = "64 clients saving answers on two servers over one PostgreSQL database";
    const std::string reference = "the same clients straight to the two servers, half to each";
    figure(what + ", throughput through HAProxy (median of " + std::to_string(rounds) + " rounds)",
           median(balancedRates), reference, median(straightRates), "calls/s");
    for (const auto& [share, label] : { std::pair { 0.5, "median" }, std::pair { 0.99, "99th percentile" } })
        figure(what + ", " + label + " latency through HAProxy", percentile(balancedTimes, share), reference,
               percentile(straightTimes, share), "ms");
}

} // namespace

int main() {
    try {
        poolSaves();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_pool: %s\n", error.what());
        return 1;
    }
}
