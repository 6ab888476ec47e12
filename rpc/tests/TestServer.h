/*
 * Runs a real server inside the test process, with methods that echo, fail, sleep, meet or block
 * on request. The constructor registers the methods and callbacks and starts the server, so the
 * port can be used as soon as the object exists. Methods and callbacks run on the server's threads
 * and leave their traces in vectors and counters under one mutex, and tests read the vectors as
 * copies. To fix an order of events, a test waits until callers are held, sets up the rest and
 * then releases them.
 */
#pragma once

#include "rpc/Client.h"
#include "rpc/Server.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A server of the object "teste.rdmTeste" on a free loopback port, with a few methods that show how calls
// run, and a record of what it reported.
class TestServer {
public:
    static constexpr const char* ObjectName = "teste.rdmTeste";
    static constexpr const char* GoodOperator = "0042";
    static constexpr const char* GoodSecret = "certa";
    // A session start with this operator is refused even after its release, because just
    // GoodOperator with GoodSecret is accepted.
    static constexpr const char* HeldOperator = "LENTO";

    explicit TestServer(pqv::rpc::ServerSettings settings = {}) {
        using namespace pqv::rpc;
        // Overwrites any object name in the settings passed in, so that openClient, which uses the
        // same constant, finds the object.
        settings.objectName = ObjectName;
        MethodRegistry methods;
        methods.add("Echo", [](const Session&, const VariantArray& arguments) { return Variant(arguments); });
        // With a length, fails with a message that long.
        methods.add("Fail", [](const Session&, const VariantArray& arguments) -> Variant {
            // The prefix has 13 characters, so an argument of 1000 makes a message of 1013.
            if (!arguments.empty()) {
                throw std::runtime_error(
                    "Falha longa: " +
                    std::string(static_cast<std::size_t>(arguments.at(0).toInteger()), 'x'));
            }
            throw std::runtime_error("Falha proposital do método.");
        });
        methods.add("Sleep", [](const Session&, const VariantArray& arguments) {
            std::this_thread::sleep_for(std::chrono::milliseconds(arguments.at(0).toInteger()));
            return Variant("acordei");
        });
        methods.add("Record", [this](const Session&, const VariantArray& arguments) {
            // Sleeps before taking the lock, so calls that run side by side do not delay one
            // another, and the record shows the order in which they finished. If "a" with 200 ms
            // and "b" with 0 start together, the result is "b", "a".
            std::this_thread::sleep_for(std::chrono::milliseconds(arguments.at(1).toInteger()));
            std::lock_guard lock(m_mutex);
            m_recorded.push_back(arguments.at(0).toText());
            return arguments.at(0);
        });
        methods.add("WhoAmI", [](const Session& session, const VariantArray&) {
            return Variant(session.operatorCode);
        });
        methods.add("WhereFrom",
                    [](const Session& session, const VariantArray&) { return Variant(session.peer); });
        methods.add("Big", [](const Session&, const VariantArray& arguments) {
            return Variant(std::string(static_cast<std::size_t>(arguments.at(0).toInteger()), 'x'));
        });
        // Waits until as many callers as asked for are inside at once; answers whether they met.
        methods.add("Rendezvous", [this](const Session&, const VariantArray& arguments) {
            std::unique_lock lock(m_mutex);
            ++m_inside;
            m_changed.notify_all();
            const auto wanted = arguments.at(0).toInteger();
            // The wait gives up the mutex, which lets the other callers in to raise the count. If
            // too few come within 5 s the answer is false instead of a call that hangs.
            const bool met =
                m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_inside >= wanted; });
            return Variant(met);
        });
        // Stays inside until the test lets go (see hold()); answers "solto".
        methods.add("Hold", [this](const Session&, const VariantArray&) {
            holdHere();
            return Variant("solto");
        });
        m_server = std::make_unique<Server>(settings, methods);
        m_server->onAuthenticate = [this](const std::string& operatorCode, const std::string& secret) {
            // The session check of this operator is held like the method "Hold".
            if (operatorCode == HeldOperator) {
                // Must come before the lock below: holdHere takes the same mutex, which a thread
                // may not lock twice.
                holdHere();
            }
            std::lock_guard lock(m_mutex);
            // Recorded before the verdict, so refused secrets are listed too, and after any hold,
            // so a held check appears in the list once it has been let go.
            m_presented.push_back(operatorCode + "/" + secret);
            if (operatorCode == GoodOperator && secret == GoodSecret) {
                return SessionVerdict::accept();
            }
            return SessionVerdict::refuse("Operador ou senha inválidos.");
        };
        m_server->onCallFinished = [this](const CallReport& report) {
            std::lock_guard lock(m_mutex);
            // Entries read like "Echo ok" or "Fail erro: Falha proposital do método."
            m_calls.push_back(report.method + (report.error ? " erro: " + *report.error : " ok"));
        };
        m_server->onConnectionError = [this](const std::string&, const std::string& error) {
            std::lock_guard lock(m_mutex);
            m_connectionErrors.push_back(error);
        };
        // Started last, so that no connection can arrive before the methods and callbacks are in
        // place.
        m_server->start();
    }

    pqv::rpc::Server& server() { return *m_server; }
    std::uint16_t port() const { return m_server->port(); }
    std::string where() const { return "127.0.0.1:" + std::to_string(port()); }

    std::unique_ptr<pqv::rpc::Client> openClient(const std::string& operatorCode = GoodOperator,
                                                 const std::string& secret = GoodSecret) {
        auto client = std::make_unique<pqv::rpc::Client>();
        client->connect("127.0.0.1", port());
        // A refused start throws ConnectionError from here, and the caller then gets no client.
        client->startSession(ObjectName, operatorCode, secret);
        return client;
    }

    std::vector<std::string> recorded() { return copy(m_recorded); }
    std::vector<std::string> presented() { return copy(m_presented); }
    std::vector<std::string> calls() { return copy(m_calls); }
    std::vector<std::string> connectionErrors() { return copy(m_connectionErrors); }

    // Waits (a few seconds at most) until the server holds no more than `count` connections.
    bool waitForConnections(std::size_t count) {
        // Polls 500 times at 10 ms, about 5 s, because the server may notice a closed client a
        // little after the client is gone.
        for (int attempt = 0; attempt < 500; ++attempt) {
            if (m_server->connectionCount() <= count) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Waits (a few seconds at most) until `count` callers are held inside "Hold" or the held session check.
    bool waitUntilHeld(long count) {
        std::unique_lock lock(m_mutex);
        // `m_held` counts arrivals and is not lowered on leaving, so `count` means callers held
        // since the server started, not those inside at the moment.
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_held >= count; });
    }
    // Lets every held caller go, and those that come later.
    void release() {
        std::lock_guard lock(m_mutex);
        // Stays set for the life of the object: a caller that arrives after the release passes
        // straight through, and a test cannot hold callers again.
        m_released = true;
        m_changed.notify_all();
    }

private:
    void holdHere() {
        std::unique_lock lock(m_mutex);
        ++m_held;
        m_changed.notify_all();
        // After 20 s the caller goes on even without a release, so a test that stops early does
        // not block a server thread for good. The limit is longer than the 10 s of waitUntilHeld,
        // which leaves time to act on held callers.
        m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_released; });
    }

    std::vector<std::string> copy(const std::vector<std::string>& source) {
        std::lock_guard lock(m_mutex);
        // The copy is made before the lock is released, since the return value is built before
        // local objects are destroyed. The argument comes in by reference, so it is not read
        // before the lock is taken.
        return source;
    }

    // Guards the counters, the flag and the four vectors below; a new method or callback that
    // touches them must lock it.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Not lowered when a caller leaves, because those waiting wake one after another and a falling
    // count would make the later ones miss the meeting. Callers of a second meeting on the same
    // server add to the first.
    long m_inside { 0 };
    long m_held { 0 };
    bool m_released { false };
    std::vector<std::string> m_recorded;
    std::vector<std::string> m_presented;
    std::vector<std::string> m_calls;
    std::vector<std::string> m_connectionErrors;
    // Declared last so that it is destroyed first: its methods and callbacks use the mutex,
    // counters and vectors above through `this`.
    std::unique_ptr<pqv::rpc::Server> m_server;
};
