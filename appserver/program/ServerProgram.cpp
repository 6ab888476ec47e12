/*
 * Runs the server from its options: initialize() opens the store and brings it to a usable schema,
 * start() brings up the survey page, the RPC server and the monitoring, and stop() takes them
 * down. initialize() has to come first, because start() uses the store and the SQL dialect that it
 * leaves behind. The servers call back into this object from their handlers, so the order in which
 * they are made and released matters. A start that fails in the RPC server or the monitoring
 * releases what it had started before the exception goes on.
 */
#include "appserver/program/ServerProgram.h"

#include "appserver/setup/DemoSetup.h"
#include "appserver/store/SchemaVersion.h"
#include "appserver/store/StoreError.h"
#include "appserver/store/StoreLocation.h"

#include "web/SurveySubmission.h"

#include <algorithm>
#include <thread>

namespace pqv::appserver {

// Nothing is opened here; the store is reached only in initialize(), so its errors come from
// there.
ServerProgram::ServerProgram(ServerOptions options, CallLog& log, SchemaSteps schemaSteps)
    : m_options(std::move(options))
    , m_log(log)
    , m_schemaSteps(std::move(schemaSteps)) {}

// Stopping here ends the servers before the members their handlers use are destroyed. After an
// explicit stop() it finds nothing left to do.
ServerProgram::~ServerProgram() {
    stop();
}

unsigned ServerProgram::threadCount() const {
    if (m_options.threads > 0)
        return m_options.threads;
    // hardware_concurrency() may return 0 when the number is unknown; the lower bound of 4 covers
    // that too.
    return std::max(4u, std::thread::hardware_concurrency());
}

unsigned ServerProgram::storeWorkerCount(SqlDialect dialect) const {
    if (m_options.storeWorkers > 0)
        return m_options.storeWorkers;
    // At least 1, for the same case of an unknown number. With 2 processors the result is 8 for
    // SQLite, and for PostgreSQL 8 is raised to 16; with 6 it is 24 for both, and from 16 on it
    // stays at 64. A count given by the user is not held to these limits.
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    // PostgreSQL flushes the commits of concurrent transactions together, and SQLite commits the writing
    // calls that wait in groups: both gain from many calls in flight.
    return dialect == SqlDialect::Postgres ? std::clamp(4 * processors, 16u, 64u)
                                           : std::clamp(4 * processors, 8u, 64u);
}

// The division rounds down: 8 processors give 2, while 3 or an unknown number give 0, which is
// raised to 1.
unsigned ServerProgram::sessionThreadCount() const {
    if (m_options.sessionThreads > 0)
        return m_options.sessionThreads;
    // Each check of a secret takes 64 MiB for its moment: a few at once.
    return std::clamp(std::thread::hardware_concurrency() / 4, 1u, 4u);
}

void ServerProgram::initialize() {
    const StoreLocation location = StoreLocation::parse(m_options.database);
    // Kept for start(), which derives its worker counts from the dialect again.
    m_dialect = location.dialect();
    // PostgreSQL: one connection more than workers, so that a call never waits for one. SQLite: a writing
    // call waits for its group without a connection of its own, and readers beyond the processors gain
    // nothing, so fewer connections (each with its page cache) serve as well.
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    const unsigned workers = storeWorkerCount(m_dialect);
    // With 4 processors and no option given there are 16 workers: PostgreSQL gets 17 connections,
    // and SQLite the smallest of 16, 8 and 32 plus one, so 9.
    m_store = location.open(
        (m_dialect == SqlDialect::Postgres ? workers : std::min({ workers, 2 * processors, 32u })) + 1);
    // This text goes into log lines and errors. For PostgreSQL it is only the product's name, so
    // the location, which may hold a user and a password, does not get out through it.
    const std::string where =
        location.dialect() == SqlDialect::Sqlite ? "SQLite " + location.target() : "PostgreSQL";
    // Several servers may start on one store at once: one at a time sets it up, and one that only serves
    // waits until no set-up is running, so that it never finds the store half set up.
    auto setupLock = takeSetupLock(where, m_options.initDemo ? SetupAccess::Exclusive : SetupAccess::Shared);
    // The lock is handed over by reference because the upgrade may have to exchange it for an
    // exclusive one. Whichever lock results is held until initialize() ends, also by an exception,
    // and so covers the demo data and the schema check below.
    upgradeSchema(where, setupLock);
    // Comes after the upgrade, so the demo set-up meets a store that is already at the latest
    // version if it had a schema.
    if (m_options.initDemo) {
        DemoSetup::Options demo;
        demo.quoteCount = m_options.demoSize;
        demo.hostSettings = m_options.hostSettings;
        demo.secretSource = m_options.secretSource;
        const auto report = DemoSetup::run(*m_store, demo);
        if (report.dataCreated)
            m_log.note("dados de demonstração criados em " + where + ": " + std::to_string(report.quotes) +
                       " orçamentos, " + std::to_string(report.answers) + " respostas");
        else
            m_log.note("o banco " + where + " já tem dados; os dados de demonstração não foram criados");
        // Both paths are dereferenced here, which relies on check() refusing --secret-from without
        // --host-settings.
        if (report.secretCopied)
            m_log.note("segredo da sessão do operador " + report.operatorCode + " copiado de " +
                       m_options.secretSource->string() + " para " + m_options.hostSettings->string());
        else if (m_options.hostSettings)
            m_log.note(report.secretIssued
                           ? "segredo da sessão do operador " + report.operatorCode + " gravado em " +
                                 m_options.hostSettings->string()
                           : "o operador " + report.operatorCode + " já tem segredo válido em " +
                                 m_options.hostSettings->string());
        // A free port chosen at start is written once it is known.
        if (m_options.hostSettings && m_options.listenPort != 0)
            writeHostAddress(m_options.listenPort);
    }
    // Runs with and without --init-demo. A store at version 0 passes upgradeSchema() untouched, so
    // for a server that only serves, this is where a store without a schema is found out.
    try {
        m_store->checkSchema();
    } catch (const StoreError& error) {
        throw StoreError("O banco " + where + " não pode ser usado: " + error.what() +
                         " (falta criar o esquema com --init-demo?).");
    }
}

// A store newer than the steps this program knows is refused: with steps up to 5, a store at 7
// ends in an error and is not touched. A caller can therefore take the result as at most the
// latest version.
int ServerProgram::checkedSchemaVersion(const std::string& where) {
    const int found = m_store->schemaVersion();
    const int latest = latestSchemaVersion(m_schemaSteps);
    if (found > latest)
        throw StoreError("O banco " + where + " não pode ser usado: " + SchemaTooNew(found, latest).what());
    return found;
}

// Expects the caller to hold a set-up lock, and on return the caller holds one again, perhaps a
// stronger one. A failure throws StoreError, which ends the start.
void ServerProgram::upgradeSchema(const std::string& where, std::unique_ptr<SetupLock>& setupLock) {
    const int latest = latestSchemaVersion(m_schemaSteps);
    int found = checkedSchemaVersion(where);
    // Version 0 is left alone here; only stores that already have an older schema are upgraded.
    if (found == 0 || found == latest)
        return;
    // With --init-demo the caller's lock is already exclusive, so it need not be exchanged.
    if (!m_options.initDemo) {
        // Of several servers that start at once on an older store, the first to take the store for itself
        // upgrades it, and the others find it upgraded.
        setupLock.reset();
        // The shared lock has to be let go first: two servers that each kept theirs while waiting
        // for the exclusive one would block each other until the wait ran out.
        setupLock = takeSetupLock(where, SetupAccess::Exclusive);
        // Between the two locks another server may have changed the store, so the version read
        // before no longer counts.
        found = checkedSchemaVersion(where);
        if (found == latest)
            return;
    }
    // Built only now, so that it names the version read under the exclusive lock.
    const std::string versions =
        "da versão " + std::to_string(found) + " para a versão " + std::to_string(latest);
    m_log.note("atualizando o esquema do banco " + where + " " + versions);
    // The copy is made before the first change and while no other server can set up the store. The
    // store may return none, and then there is nothing to report.
    const auto copy = m_store->copyBeforeUpgrade(found);
    if (copy)
        m_log.note("cópia do banco antes da atualização: " + copy->string());
    // The message says that nothing was changed, so it holds only as long as the store's
    // upgradeSchema() applies its steps all or not at all.
    try {
        m_store->upgradeSchema(m_schemaSteps);
    } catch (const std::exception& error) {
        throw StoreError("A atualização do esquema do banco " + where + " " + versions +
                         " falhou e nada foi alterado: " + error.what());
    }
    m_log.note("esquema do banco " + where + " atualizado " + versions);
}

// Returns a lock or throws, so callers need not test for null.
std::unique_ptr<SetupLock> ServerProgram::takeSetupLock(const std::string& where, SetupAccess access) {
    // A first try without waiting keeps the log quiet in the usual case; the note below appears
    // only when another server really holds the lock. With --setup-wait 0 the second try does not
    // wait either.
    if (auto lock = m_store->lockSetup(access, std::chrono::milliseconds(0)))
        return lock;
    const std::string wait = std::to_string(m_options.setupWaitSeconds) + " s";
    m_log.note("o banco " + where + " está sendo preparado por outro servidor; aguardando até " + wait);
    if (auto lock = m_store->lockSetup(access, std::chrono::seconds(m_options.setupWaitSeconds)))
        return lock;
    throw StoreError("O banco " + where + " continua sendo preparado por outro servidor depois de " + wait +
                     " de espera (--setup-wait).");
}

// Returns the start of the survey links, also when this server does not serve the page itself:
// then it is the option's value, which may be empty.
std::string ServerProgram::startWeb() {
    if (m_options.webListenHost.empty())
        return m_options.webLinkBase;
    web::WebServerSettings settings;
    settings.address = m_options.webListenHost;
    settings.port = m_options.webListenPort;
    settings.tlsCertificate = m_options.tlsCertificate;
    settings.tlsKey = m_options.tlsKey;
    settings.ioThreads = threadCount();
    settings.workers = storeWorkerCount(m_dialect);
    settings.writeDeadline = std::chrono::seconds(m_options.callDeadlineSeconds);
    const bool secure = !settings.tlsCertificate.empty();
    // An IPv6 address needs brackets before a port can follow it in a URL: "::1" becomes "[::1]".
    // A colon in the host is the sign, as the port is kept separately.
    const std::string host = m_options.webListenHost.find(':') == std::string::npos
                                 ? m_options.webListenHost
                                 : "[" + m_options.webListenHost + "]";
    // The links point at the page itself unless told otherwise; the port is known once it listens.
    web::CustomerSurveySettings survey;
    survey.company = m_options.webCompany;
    survey.failedLookupsPerMinute = m_options.webFailedLookups;
    survey.writeDeadline = std::chrono::seconds(m_options.callDeadlineSeconds);
    std::string linkBase = m_options.webLinkBase;
    // Made before the web server, whose handler calls it through this object. It has to outlive
    // that server, and stop() releases only the server.
    m_survey = std::make_unique<web::CustomerSurvey>(
        *m_store, SurveyLinkSettings { linkBase, m_options.linkDays }, std::move(survey));
    m_web = std::make_unique<web::WebServer>(
        settings, [this](const web::WebRequest& request) { return m_survey->handle(request); },
        [this](const web::WebRequest& request, const web::WebResponse& response,
               std::chrono::microseconds took) {
            // Any method other than POST is logged as GET.
            const char* method = request.method == web::WebRequest::Method::Post ? "POST" : "GET";
            m_log.call(
                std::string("web ") + method + " " + web::CustomerSurvey::loggedTarget(request.target), took,
                std::to_string(response.status) + (response.logNote.empty() ? "" : " " + response.logNote),
                web::SurveySubmission::customerOperator, request.peerAddress);
        });
    // From here on requests can arrive, so the survey object and both callbacks have to be in
    // place.
    m_web->start();
    // The port is asked of the running server, because the option may be 0; the address then shows
    // the port really in use.
    const std::string address =
        (secure ? "https://" : "http://") + host + ":" + std::to_string(m_web->port());
    m_log.note("página de pesquisa dos clientes em " + address);
    return linkBase.empty() ? address : linkBase;
}

// Needs the store from initialize(). Returns the port in use, which differs from the option when
// that is 0.
std::uint16_t ServerProgram::start() {
    rpc::ServerSettings settings;
    settings.address = m_options.listenHost;
    settings.port = m_options.listenPort;
    settings.objectName = RdmPesqSatisf::objectName;
    settings.threads = threadCount();
    settings.callThreads = storeWorkerCount(m_dialect);
    settings.sessionThreads = sessionThreadCount();
    settings.maxConnections = m_options.maxConnections;
    settings.proxyPeers = m_options.proxyPeers;
    settings.idleTimeout = std::chrono::seconds(m_options.idleTimeoutSeconds);
    settings.callDeadline = std::chrono::seconds(m_options.callDeadlineSeconds);
    settings.tlsCertificateFile = m_options.tlsCertificate;
    settings.tlsPrivateKeyFile = m_options.tlsKey;
    // The page comes up before the RPC server because the module needs the final link base, and
    // without --web-link-base this is known only once the page has its port.
    const std::string linkBase = startWeb();
    m_module = std::make_unique<RdmPesqSatisf>(*m_store, m_log, settings.limits.maxFrameBytes,
                                               SurveyLinkSettings { linkBase, m_options.linkDays });
    const auto methods = m_module->methods();
    const auto names = methods.names();
    // Without --metrics-listen there is no metrics object, and the later code tests the pointer
    // before it counts.
    if (!m_options.metricsHost.empty()) {
        m_metrics = std::make_unique<ServerMetrics>(names);
        m_module->countIn(*m_metrics);
        // The observer keeps a plain pointer to the metrics, so they have to live as long as the
        // store may commit; stop() leaves them in place for that reason.
        m_store->observeGroupCommits(
            [metrics = m_metrics.get()](std::size_t calls) { metrics->recordGroupCommit(calls); });
    }
    // The callbacks below are set before m_server->start(), so that no session or call can come in
    // while one is missing.
    m_server = std::make_unique<rpc::Server>(settings, methods);
    m_server->onAuthenticate = [this](const std::string& operatorCode, const std::string& secret) {
        return m_module->authenticate(operatorCode, secret);
    };
    // Made before the server runs, as the callback below uses it without a test.
    m_refusals = std::make_unique<RefusalSummary>(m_log, RefusalSummary::Limits {});
    m_server->onSessionRefused = [this](const rpc::SessionRefusal& refusal) {
        m_refusals->refused(refusal);
        if (m_metrics)
            m_metrics->recordRefusedSession();
    };
    // The methods log themselves when they run; this reports the calls refused unrun for their deadline,
    // and the calls of any other name.
    m_server->onCallFinished = [this, names](const rpc::CallReport& report) {
        // The deadline is tested first, so an overdue call is "recusado" whatever its name. A
        // known method that ran gives null: it has logged itself, and a second line or count here
        // would double it. The names are captured by copy because the callback outlives this
        // function.
        const char* outcome = report.overdue ? "recusado"
                              : std::find(names.begin(), names.end(), report.method) == names.end()
                                  ? "desconhecido"
                                  : nullptr;
        if (outcome != nullptr)
            m_log.call(report.method, report.duration, outcome, report.session.operatorCode,
                       report.session.peer);
        if (m_metrics) {
            if (outcome != nullptr)
                m_metrics->recordCall(report.method, outcome, report.duration);
            // Unlike the outcome, the size of the answer is recorded for every finished call,
            // since the methods' own counting takes no part in it here.
            m_metrics->recordAnswer(report.method, report.answerBytes);
        }
    };
    // Called when calls are still running at the end of the time allowed for stopping;
    // interrupting the store is what can end a call that is waiting in the database.
    m_server->onStopOverdue = [this] {
        m_log.note("chamadas ainda em andamento no fim do prazo de parada: interrompidas");
        m_store->interrupt();
    };
    m_server->onConnectionError = [this](const std::string& peer, const std::string& error) {
        m_log.note("conexão " + peer + " encerrada: " + error);
    };
    // The web page is already running at this point, so a failure here, such as a port in use, has
    // to take it down as well. The refusal summary goes after the server, whose callback uses it.
    try {
        m_server->start();
    } catch (...) {
        // Never served: nothing to stop, nothing to log as stopped.
        m_server.reset();
        m_refusals.reset();
        m_web.reset();
        throw;
    }
    // Comes after the server has started, because the metrics handler reads its counts. If
    // monitoring fails it takes the server down itself and the exception passes through.
    startMonitoring();
    // The counterpart of the test in initialize(): a fixed port was written there, and a free one
    // can be written only now.
    if (m_options.initDemo && m_options.hostSettings && m_options.listenPort == 0)
        writeHostAddress(m_server->port());
    m_log.note("servindo " + std::string(RdmPesqSatisf::objectName) + " em " + m_options.listenHost + ":" +
               std::to_string(m_server->port()) + (m_options.tlsCertificate.empty() ? "" : " com TLS"));
    return m_server->port();
}

// Expects a host settings path to be set, which both callers test first. The log line appears only
// when writeServerAddress() reports true.
void ServerProgram::writeHostAddress(std::uint16_t port) {
    if (DemoSetup::writeServerAddress(*m_options.hostSettings, m_options.listenHost, port))
        m_log.note("endereço do servidor (porta " + std::to_string(port) + ") gravado em " +
                   m_options.hostSettings->string());
}

void ServerProgram::startMonitoring() {
    // The metrics object exists exactly when --metrics-listen was given, so it stands for that
    // option here.
    if (!m_metrics && m_options.healthHost.empty())
        return;
    MetricsServer::Handlers health;
    health.healthy = [this] {
        return m_store->answers();
    };
    try {
        if (m_metrics) {
            // A copy of the health handlers with the metrics added, so the health address has no
            // metrics handler to offer.
            MetricsServer::Handlers handlers = health;
            // Reads the RPC server at each request, so the metrics server has to be stopped before
            // m_server is released.
            handlers.metrics = [this] {
                return m_metrics->render({ m_server->connectionCount(), m_server->sessionCount(),
                                           m_server->refusedConnectionCount() });
            };
            m_metricsServer =
                std::make_unique<MetricsServer>(m_options.metricsHost, m_options.metricsPort, handlers);
            m_metricsServer->start();
        }
        if (!m_options.healthHost.empty()) {
            m_healthServer =
                std::make_unique<MetricsServer>(m_options.healthHost, m_options.healthPort, health);
            m_healthServer->start();
        }
    } catch (...) {
        // Not announced as serving: stopped without a line.
        m_healthServer.reset();
        m_metricsServer.reset();
        if (m_web)
            m_web->stop();
        m_web.reset();
        m_server->stop();
        m_server.reset();
        m_refusals.reset();
        throw;
    }
    // The addresses are logged only once both servers have started, with the ports they really
    // got.
    if (m_metricsServer)
        m_log.note("métricas em http://" + m_options.metricsHost + ":" +
                   std::to_string(m_metricsServer->port()) + "/metrics e saúde em /health");
    if (m_healthServer)
        m_log.note("saúde em http://" + m_options.healthHost + ":" + std::to_string(m_healthServer->port()) +
                   "/health");
}

// Can be called again, or without a start: each part is tested and released, so the second call
// finds nothing. The order follows the use: monitoring reads the RPC server and therefore ends
// before it. The store stays open.
void ServerProgram::stop() {
    if (m_healthServer) {
        m_healthServer->stop();
        m_healthServer.reset();
    }
    if (m_metricsServer) {
        m_metricsServer->stop();
        m_metricsServer.reset();
    }
    if (m_web) {
        m_web->stop();
        m_web.reset();
    }
    // The closing line is logged only if the RPC server was running. The refusal summary is
    // released after the server has stopped, when no more refusals can arrive, and before that
    // line, so that its own lines come first.
    if (m_server) {
        m_server->stop();
        m_server.reset();
        // The refusals still counted get their lines.
        m_refusals.reset();
        m_log.note("servidor parado");
    }
}

} // namespace pqv::appserver
