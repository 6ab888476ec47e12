#pragma once

#include "appserver/metrics/MetricsServer.h"
#include "appserver/metrics/ServerMetrics.h"
#include "appserver/program/ServerOptions.h"
#include "appserver/remote/CallLog.h"
#include "appserver/remote/RdmPesqSatisf.h"
#include "appserver/remote/RefusalSummary.h"
#include "appserver/store/SqlStore.h"

#include "rpc/Server.h"
#include "web/CustomerSurvey.h"
#include "web/WebServer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace pqv::appserver {

// pqv31400-server once its options are read: opens the store, runs the demo set-up when asked, and serves
// the object "pqv31400.rdmPesqSatisf" until stopped; with --web-listen, also the customers' survey page.
class ServerProgram {
public:
    // The schema's upgrade steps are the store's own (schemaSteps()) unless a test gives others.
    ServerProgram(ServerOptions options, CallLog& log, SchemaSteps schemaSteps = appserver::schemaSteps());
    ~ServerProgram();

    // Opens the store, upgrades an older schema, and with --init-demo sets the store up; checks that the
    // store has its schema. A store newer than this server is refused untouched.
    void initialize();
    // Starts serving; returns the port listened on.
    std::uint16_t start();
    // The port of the customers' survey page; 0 when it is not served.
    std::uint16_t webPort() const { return m_web ? m_web->port() : 0; }
    void stop();

private:
    unsigned threadCount() const;
    // Set-up access to the store, waiting at most --setup-wait for another server's set-up, and saying so
    // in the log when it waits.
    std::unique_ptr<SetupLock> takeSetupLock(const std::string& where, SetupAccess access);
    // Brings a store of an older schema version to the latest one, in one transaction, after a copy of it
    // (SQLite), with exclusive set-up access (taken in place of shared access when that is what it holds).
    void upgradeSchema(const std::string& where, std::unique_ptr<SetupLock>& setupLock);
    // The store's schema version; raises, naming the store, when it is newer than this server's.
    int checkedSchemaVersion(const std::string& where);
    // With --metrics-listen: serves /metrics and /health; with --health-listen: /health alone; once the
    // server serves.
    void startMonitoring();
    // With --init-demo --host-settings: this server's address into a host's settings file that names none.
    void writeHostAddress(std::uint16_t port);
    unsigned storeWorkerCount(SqlDialect dialect) const;
    unsigned sessionThreadCount() const;
    // Starts the customers' survey page when asked; returns what the links start with.
    std::string startWeb();

    ServerOptions m_options;
    CallLog& m_log;
    SchemaSteps m_schemaSteps;
    SqlDialect m_dialect { SqlDialect::Sqlite };
    // Before the store and the server, which count in it while they run.
    std::unique_ptr<ServerMetrics> m_metrics;
    std::unique_ptr<SqlStore> m_store;
    std::unique_ptr<RdmPesqSatisf> m_module;
    std::unique_ptr<RefusalSummary> m_refusals;
    std::unique_ptr<rpc::Server> m_server;
    std::unique_ptr<web::CustomerSurvey> m_survey;
    std::unique_ptr<web::WebServer> m_web;
    std::unique_ptr<MetricsServer> m_metricsServer;
    std::unique_ptr<MetricsServer> m_healthServer;
};

} // namespace pqv::appserver
