#include "SessionGuessing.h"

#include "appserver/remote/RdmPesqSatisf.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace pqv::bench {

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A session start from the address; its time, and whether it started.
std::pair<double, bool> sessionStart(const Endpoint& served, const std::string& from, const std::string& op,
                                     const std::string& secret) {
    const auto start = Clock::now();
    rpc::Client client;
    client.setLocalAddress(from);
    client.connect("127.0.0.1", served.port);
    try {
        client.startSession(appserver::RdmPesqSatisf::objectName, op, secret);
        return { millisecondsSince(start), true };
    } catch (const std::exception&) {
        return { millisecondsSince(start), false };
    }
}

} // namespace

std::string freshLoopbackAddress() {
    // From 127.1.0.1 on: 127.0.0.0/24 is left to the benchmark's other clients.
    static std::atomic<unsigned> next { (1u << 16) + 1 };
    unsigned n = next++;
    if ((n & 0xFFu) == 0 || (n & 0xFFu) == 0xFF)
        n = next++;
    return "127." + std::to_string((n >> 16) & 0xFFu) + "." + std::to_string((n >> 8) & 0xFFu) + "." +
           std::to_string(n & 0xFFu);
}

void refusalTimes(const Endpoint& served, const FigureLine& figure) {
    std::vector<double> unknown, known;
    const auto refusal = [&](const std::string& op, std::vector<double>* samples) {
        const auto [took, started] = sessionStart(served, freshLoopbackAddress(), op, "0123456789abcdef");
        if (started)
            throw std::runtime_error("a wrong secret started a session");
        if (samples != nullptr)
            samples->push_back(took);
    };
    // Not counted: the first check of each kind (the store's statements, the hash no secret has).
    refusal("NINGUEM", nullptr);
    refusal(benchOperator, nullptr);
    for (int k = 0; k < 20; ++k) {
        refusal("NINGUEM", &unknown);
        refusal(benchOperator, &known);
        refusal(benchOperator, &known);
        refusal("NINGUEM", &unknown);
    }
    figure("refusal of an unknown operator, a session start over the wire (median of 40)", median(unknown),
           "refusal of a known operator with a wrong secret (median of 40)", median(known), "ms");
    figure("refusal of an unknown operator, a session start over the wire (90th percentile)",
           percentile(unknown, 0.9), "refusal of a known operator with a wrong secret (90th percentile)",
           percentile(known, 0.9), "ms");
}

void sessionStartsAmongGuessers(const Endpoint& served, const FigureLine& figure) {
    constexpr int guessers = 200;
    constexpr auto phase = std::chrono::seconds(6);
    // The address that has started a session before.
    const std::string knownAddress = "127.0.0.2";
    if (!sessionStart(served, knownAddress, benchOperator, served.secret).second)
        throw std::runtime_error("the rightful operator was refused");

    std::vector<double> knownQuiet, knownBusy, newQuiet, newBusy;
    std::atomic<long> checked { 0 };
    double busySeconds = 0;
    for (int round = 0; round < 2; ++round) {
        for (const bool guessing : { false, true }) {
            std::atomic<bool> stop { false };
            std::vector<std::thread> threads;
            if (guessing)
                for (int k = 0; k < guessers; ++k)
                    threads.emplace_back([&] {
                        while (!stop) {
                            const auto [took, started] =
                                sessionStart(served, freshLoopbackAddress(), benchOperator, "adivinha");
                            (void)took;
                            if (!started)
                                ++checked;
                        }
                    });
            // Let the guessers fill the queue before the rightful operators come.
            if (guessing)
                std::this_thread::sleep_for(std::chrono::seconds(1));
            const auto start = Clock::now();
            while (Clock::now() - start < phase) {
                const auto [knownTook, knownStarted] =
                    sessionStart(served, knownAddress, benchOperator, served.secret);
                const auto [newTook, newStarted] =
                    sessionStart(served, freshLoopbackAddress(), benchOperator, served.secret);
                if (!knownStarted || !newStarted)
                    throw std::runtime_error("a rightful session start was refused");
                (guessing ? knownBusy : knownQuiet).push_back(knownTook);
                (guessing ? newBusy : newQuiet).push_back(newTook);
            }
            stop = true;
            for (auto& thread : threads)
                thread.join();
            if (guessing)
                busySeconds += std::chrono::duration<double>(Clock::now() - start).count() + 1.0;
        }
    }
    figure("session start from an address that has started one before, 200 guessers from new addresses "
           "(median)",
           median(knownBusy), "the same with no guesser (median)", median(knownQuiet), "ms");
    figure("session start from an address that has started one before, 200 guessers from new addresses "
           "(slowest)",
           percentile(knownBusy, 1.0), "the same with no guesser (slowest)", percentile(knownQuiet, 1.0),
           "ms");
    figure("first session start from a new address, 200 guessers from new addresses (median)",
           median(newBusy), "the same with no guesser (median)", median(newQuiet), "ms");
    figure("first session start from a new address, 200 guessers from new addresses (slowest)",
           percentile(newBusy, 1.0), "the same with no guesser (slowest)", percentile(newQuiet, 1.0), "ms");
    figure("secrets of 200 guessers from new addresses checked per second",
           static_cast<double>(checked) / busySeconds, "the budget of checks of new addresses", 60,
           "tries/s");
}

} // namespace pqv::bench
