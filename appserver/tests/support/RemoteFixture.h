#pragma once

#include "appserver/auth/SessionSecret.h"
#include "appserver/remote/CallLog.h"
#include "appserver/remote/RdmPesqSatisf.h"
#include "appserver/tests/support/SurveyFixture.h"
#include "appserver/tests/support/TestStore.h"

#include "rpc/Client.h"
#include "rpc/Server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace pqv::appserver::testing {

// The server object over TCP on a loopback port, on a fresh store of the parameter's kind with the
// survey fixture and two operators, "ANA" and "BETO", whose secrets the fixture knows. The call log goes
// to a temporary file that tests can read.
class RemoteFixture : public ::testing::TestWithParam<TestStore::Kind> {
protected:
    void SetUp() override {
        m_store = std::make_unique<TestStore>(GetParam());
        SurveyFixture::load(m_store->store());
        for (const auto& [code, secret] :
             { std::pair { "ANA", &m_anaSecret }, std::pair { "BETO", &m_betoSecret } }) {
            *secret = SessionSecret::generate();
            m_store->store().saveOperator({ code, code, SessionSecret::hash(*secret) });
        }
        m_logFile = std::tmpfile();
        ASSERT_NE(m_logFile, nullptr);
        m_log = std::make_unique<CallLog>(m_logFile);
        rpc::ServerSettings settings;
        settings.objectName = RdmPesqSatisf::objectName;
        settings.threads = 2;
        settings.callThreads = 4;
        settings.sessionThreads = 1;
        settings.limits.maxFrameBytes = frameLimit();
        settings.callDeadline = callDeadline();
        m_module = std::make_unique<RdmPesqSatisf>(m_store->store(), *m_log, settings.limits.maxFrameBytes,
                                                   SurveyLinkSettings { "https://pesquisa.example", 30 });
        m_server = std::make_unique<rpc::Server>(settings, m_module->methods());
        m_server->onAuthenticate = [this](const std::string& op, const std::string& secret) {
            return m_module->authenticate(op, secret);
        };
        m_server->start();
    }

    // The largest frame the server takes and sends.
    virtual std::size_t frameLimit() const { return rpc::FrameLimits {}.maxFrameBytes; }
    // How long after its arrival a call may start or commit.
    virtual std::chrono::milliseconds callDeadline() const { return rpc::ServerSettings {}.callDeadline; }

    void TearDown() override {
        stopServer();
        if (m_logFile != nullptr)
            std::fclose(m_logFile);
    }

    void stopServer() {
        if (m_server)
            m_server->stop();
    }

    Store& store() { return m_store->store(); }
    // "sqlite:PATH" or "postgresql://...".
    const std::string& storeLocation() const { return m_store->location(); }
    std::uint16_t port() const { return m_server->port(); }
    const std::string& secretOf(const std::string& op) const {
        return op == "ANA" ? m_anaSecret : m_betoSecret;
    }

    // A client with a session of the operator.
    std::unique_ptr<rpc::Client> connect(const std::string& op = "ANA") {
        auto client = std::make_unique<rpc::Client>();
        client->connect("127.0.0.1", port());
        client->startSession(RdmPesqSatisf::objectName, op, secretOf(op));
        return client;
    }

    std::string logText() {
        std::fflush(m_logFile);
        std::rewind(m_logFile);
        std::string text;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, m_logFile)) > 0;)
            text.append(buffer, n);
        return text;
    }

private:
    std::unique_ptr<TestStore> m_store;
    std::string m_anaSecret;
    std::string m_betoSecret;
    std::FILE* m_logFile { nullptr };
    std::unique_ptr<CallLog> m_log;
    std::unique_ptr<RdmPesqSatisf> m_module;
    std::unique_ptr<rpc::Server> m_server;
};

} // namespace pqv::appserver::testing
