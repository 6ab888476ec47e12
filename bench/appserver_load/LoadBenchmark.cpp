// The server under many clients at once, served as pqv31400-server serves (its default pools), each figure
// beside a bare reference measured in alternation with it in the same run:
// - 64 clients saving answers on SQLite, against 64 threads each committing the same one-row write in a
//   transaction of its own under one writer lock (the bare serialised commit rate), same durability; on
//   every processor, then with the whole benchmark on 2 processors;
// - one client saving, against the bare one-row transaction plus a plain loopback round trip of the same
//   frame sizes;
// - 64 clients saving answers on PostgreSQL (a cluster with full durability), against bare libpq doing the
//   same transaction (lock, read, write) on 64 connections: with the cluster on one half of the
//   processors and everything else on the other, then with every processor shared;
// - 64 session starts at once while 8 open sessions keep calling: those calls' 99th percentile against
//   the same calls with no session starting, and the process's peak memory;
// - the refusal of an unknown operator against that of a known one with a wrong secret, and what 16
//   parallel guessers get checked with and without the slowing down of failed session starts.
#include "FigureLines.h"
#include "LoadClients.h"
#include "LoopbackPingPong.h"
#include "SessionGuessing.h"

#include "appserver/auth/SessionSecret.h"
#include "appserver/demo/DemoCatalog.h"
#include "appserver/program/ServerProgram.h"
#include "appserver/remote/CallLog.h"
#include "appserver/remote/RdmPesqSatisf.h"
#include "appserver/setup/DemoSetup.h"
#include "appserver/store/PostgresStore.h"
#include "appserver/store/SqliteStore.h"
#include "appserver/tests/support/PostgresCluster.h"

#include "rpc/Server.h"

#include <libpq-fe.h>
#include <sched.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace pqv::appserver;
using namespace pqv::bench;
namespace fs = std::filesystem;

namespace {

// The figure texts spell this number out as 64, so a change here has to be carried into them. The
// save parts need twice as many open quotes.
constexpr int clients = 64;
constexpr int rounds = 3;
// One load run lasts this long. The one-client runs take a third of it, so 3 s becomes 1 s there.
constexpr auto roundLength = std::chrono::seconds(3);

// The answer row a bare writer upserts, as the store records an answer.
const char* const upsertSql =
    "INSERT INTO RESPINSAUD (CDFILIAL, NRORCAEVENTO, CDINSPECAO, CDRESPINSPEC, TXRESPINSAUD, CDOPERADOR,"
    " DTRESPINSAUD) VALUES ($1, $2, $3, $4, '', $5, '2025-09-30 12:00:00')"
    " ON CONFLICT (CDFILIAL, NRORCAEVENTO, CDINSPECAO) DO UPDATE SET"
    " CDRESPINSPEC = excluded.CDRESPINSPEC, TXRESPINSAUD = excluded.TXRESPINSAUD,"
    " CDOPERADOR = excluded.CDOPERADOR, DTRESPINSAUD = excluded.DTRESPINSAUD";

// Gives the store only the hash and returns the secret itself, which is what the clients need to
// open sessions. As an argument of Served's constructor it runs before the server starts.
std::string addOperator(Store& store) {
    const std::string secret = SessionSecret::generate();
    store.saveOperator({ benchOperator, "Medições", SessionSecret::hash(secret) });
    return secret;
}

// What a bare writer saves: one indicator's answer on one quote, switching between the two
// answers.
struct Job {
    Quote quote;
    std::string indicator;
    std::vector<AllowedAnswer> answers;
};

// The jobs share one indicator and differ by quote, so two of them never write the same answer row
// as long as the quotes differ.
std::vector<Job> jobsOf(Store& store, const std::vector<Quote>& quotes) {
    const std::string indicator = DemoCatalog::generate().indicators.front().key;
    auto answers = store.allowedAnswers(indicator);
    // The bare writers pick an answer with turn % 2, so exactly two entries have to be there.
    answers.resize(2);
    std::vector<Job> jobs;
    for (const auto& quote : quotes)
        jobs.push_back({ quote, indicator, answers });
    return jobs;
}

// Measured and reference loads in alternation; the median throughput of the rounds and the tail of all
// the calls of each.
// `beforeEachRun`, when given, runs untimed before every run of either side (so that neither inherits
// work the other left, such as a store's write-ahead log to copy back).
void alternate(const std::string& measuredName, const std::function<LoadFigures()>& measured,
               const std::string& referenceName, const std::function<LoadFigures()>& reference,
               const std::string& what, const std::function<void()>& beforeEachRun = {}) {
    std::vector<double> measuredRates, referenceRates, measuredTimes, referenceTimes;
    for (int round = 0; round < rounds; ++round) {
        for (auto [run, rates, times] : { std::tuple { &measured, &measuredRates, &measuredTimes },
                                          std::tuple { &reference, &referenceRates, &referenceTimes } }) {
            if (beforeEachRun)
                beforeEachRun();
            const LoadFigures figures = (*run)();
            rates->push_back(figures.perSecond);
            times->insert(times->end(), figures.milliseconds.begin(), figures.milliseconds.end());
        }
    }
    figure(what + ", throughput of " + measuredName + " (median of " + std::to_string(rounds) + " rounds)",
           median(measuredRates), referenceName, median(referenceRates), "calls/s");
    for (const auto& [share, label] : { std::pair { 0.5, "median" }, std::pair { 0.99, "99th percentile" } })
        figure(what + ", " + label + " latency of " + measuredName, percentile(measuredTimes, share),
               referenceName, percentile(referenceTimes, share), "ms");
}

// --- Processors ------------------------------------------------------------------------------------

// The processors this process may run on, and ways to give every thread of it a set of them (threads and
// processes started later inherit it, as taskset's children do).
cpu_set_t allowedProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        throw std::runtime_error("cannot read the processors this process may use");
    return set;
}

void runEveryThreadOn(const cpu_set_t& set) {
    for (const auto& task : fs::directory_iterator("/proc/self/task"))
        sched_setaffinity(static_cast<pid_t>(std::stoi(task.path().filename().string())), sizeof set, &set);
}

// The first `count` of the allowed processors.
cpu_set_t firstProcessors(int count) {
    const cpu_set_t all = allowedProcessors();
    cpu_set_t first;
    CPU_ZERO(&first);
    for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&first) < count; ++cpu)
        if (CPU_ISSET(cpu, &all))
            CPU_SET(cpu, &first);
    return first;
}

// The allowed processors split in two halves, the first for the database server, the second for the rest.
std::pair<cpu_set_t, cpu_set_t> processorHalves() {
    const cpu_set_t all = allowedProcessors();
    std::vector<int> processors;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all))
            processors.push_back(cpu);
    if (processors.size() < 2)
        throw std::runtime_error("pinned halves need two processors at least");
    cpu_set_t database, rest;
    CPU_ZERO(&database);
    CPU_ZERO(&rest);
    for (std::size_t k = 0; k < processors.size(); ++k)
        CPU_SET(processors[k], k < processors.size() / 2 ? &database : &rest);
    return { database, rest };
}

// --- SQLite ------------------------------------------------------------------------------------------

class BareSqliteWriter {
public:
    BareSqliteWriter(const std::string& path, Job job)
        : m_job(std::move(job)) {
        sqlite3_open_v2(path.c_str(), &m_database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_busy_timeout(m_database, 10000);
        exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON;");
        if (sqlite3_prepare_v2(m_database, upsertSql, -1, &m_upsert, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_database));
    }
    ~BareSqliteWriter() {
        sqlite3_finalize(m_upsert);
        sqlite3_close(m_database);
    }
    // Copies the write-ahead log back into the store and empties it.
    void checkpoint() { exec("PRAGMA wal_checkpoint(TRUNCATE)"); }
    void write() {
        exec("BEGIN IMMEDIATE");
        sqlite3_reset(m_upsert);
        const std::string& code = m_job.answers[m_turn++ % 2].code;
        sqlite3_bind_text(m_upsert, 1, m_job.quote.branchCode.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(m_upsert, 2, m_job.quote.number.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(m_upsert, 3, m_job.indicator.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(m_upsert, 4, code.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(m_upsert, 5, benchOperator.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(m_upsert) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_database));
        exec("COMMIT");
    }

private:
    void exec(const char* sql) {
        if (sqlite3_exec(m_database, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_database));
    }
    sqlite3* m_database { nullptr };
    sqlite3_stmt* m_upsert { nullptr };
    Job m_job;
    std::size_t m_turn { 0 };
};

fs::path cacheFolder() {
    fs::path folder = PQV_BENCH_CACHE_DIR;
    fs::create_directories(folder);
    return folder;
}

// A single client: the one-answer save against the work it cannot do without, the bare one-row
// transaction plus a plain loopback round trip of the call's and the answer's frame sizes.
void oneClientSaves(AnswerSaver& saver, BareSqliteWriter& bare) {
    const AnswerSaver::FrameBytes frames = saver.frameBytes();
    LoopbackPingPong pingPong(frames.call, frames.answer);
    alternate(
        "the server", [&] { return runLoad(1, roundLength / 3, [&](int) { saver.save(); }); },
        "a bare one-row transaction plus a loopback round trip of the same frame sizes (" +
            std::to_string(frames.call) + " and " + std::to_string(frames.answer) + " bytes)",
        [&] {
            return runLoad(1, roundLength / 3, [&](int) {
                pingPong.roundTrip();
                bare.write();
            });
        },
        "one client saving answers on SQLite", [&] { bare.checkpoint(); });
}

void sqliteSaves(bool manyClients, bool oneClient) {
    const std::string path = (cacheFolder() / "load.db").string();
    for (const char* suffix : { "", "-wal", "-shm" })
        fs::remove(path + suffix);
    SqliteStore setup(path, 4);
    DemoSetup::Options options;
    options.quoteCount = 2000;
    DemoSetup::run(setup, options);
    Served served("sqlite:" + path, addOperator(setup));
    // The server's clients and the bare writers save answers of quotes of their own.
    const auto jobs = jobsOf(setup, openQuotes(setup, 2 * clients));
    std::vector<std::unique_ptr<AnswerSaver>> savers;
    std::vector<std::unique_ptr<BareSqliteWriter>> bare;
    for (int i = 0; i < clients; ++i) {
        savers.push_back(std::make_unique<AnswerSaver>(served.endpoint, setup, jobs[i].quote));
        bare.push_back(std::make_unique<BareSqliteWriter>(path, jobs[clients + i]));
    }
    std::mutex writerLock;
    const auto manyClientSaves = [&](const std::string& where) {
        alternate(
            "the server", [&] { return runLoad(clients, roundLength, [&](int i) { savers[i]->save(); }); },
            "bare one-row transactions, one commit each under a writer lock",
            [&] {
                return runLoad(clients, roundLength, [&](int i) {
                    std::lock_guard lock(writerLock);
                    bare[i]->write();
                });
            },
            "64 clients saving answers on SQLite (synchronous = FULL)" + where,
            [&] { bare[0]->checkpoint(); });
    };
    if (manyClients) {
        manyClientSaves("");
        // The same with the whole benchmark (server, clients, bare writers) on two processors, as a small
        // machine serves.
        const cpu_set_t all = allowedProcessors();
        runEveryThreadOn(firstProcessors(2));
        manyClientSaves(" (pinned to 2 processors)");
        runEveryThreadOn(all);
    }
    if (oneClient)
        oneClientSaves(*savers[0], *bare[1]);
}

// --- PostgreSQL --------------------------------------------------------------------------------------

const char* const lockSql =
    "SELECT NRSEQORCAEVE, IDSTATUSAUDI FROM ORCAEVENTO WHERE CDFILIAL = $1 AND NRORCAEVENTO = $2 FOR UPDATE";
// The left joins keep the quote's row even when nothing is answered yet; the r columns are then
// null. The join on n finds a row only if the offered code and text ($4, $5) are together an
// answer of the indicator ($3).
const char* const readSql =
    "SELECT o.IDSTATUSAUDI, i.CDINSPECAO, r.CDRESPINSPEC, a.NMRESPINSPEC, r.TXRESPINSAUD, r.CDOPERADOR,"
    " n.CDRESPINSPEC FROM ORCAEVENTO o"
    " LEFT JOIN INSPECAO i ON i.CDINSPECAO = $3"
    " LEFT JOIN RESPINSAUD r ON r.CDFILIAL = o.CDFILIAL AND r.NRORCAEVENTO = o.NRORCAEVENTO AND r.CDINSPECAO "
    "= $3"
    " LEFT JOIN RESPINSPEC a ON a.CDINSPECAO = r.CDINSPECAO AND a.CDRESPINSPEC = r.CDRESPINSPEC"
    " LEFT JOIN RESPINSPEC n ON n.CDINSPECAO = $3 AND n.CDRESPINSPEC = $4 AND n.NMRESPINSPEC = $5"
    " WHERE o.CDFILIAL = $1 AND o.NRORCAEVENTO = $2";

// The transaction the store runs for a one-answer save, in bare libpq.
class BarePostgresWriter {
public:
    // PQconnectdb reports failure through the status, not through its return value. Prepared
    // statements live in their connection, so each writer prepares its own three, once, before any
    // timing.
    BarePostgresWriter(const std::string& address, Job job)
        : m_connection(PQconnectdb(address.c_str()))
        , m_job(std::move(job)) {
        if (PQstatus(m_connection) != CONNECTION_OK)
            throw std::runtime_error(PQerrorMessage(m_connection));
        prepare("lock", lockSql, 2);
        prepare("read", readSql, 5);
        prepare("upsert", upsertSql, 5);
    }
    ~BarePostgresWriter() { PQfinish(m_connection); }
    void write() {
        const AllowedAnswer& answer = m_job.answers[m_turn++ % 2];
        // These arrays borrow the strings' memory. That is enough, because the job outlives the
        // call and PQexecPrepared returns only after the statement has run.
        const char* key[] = { m_job.quote.branchCode.c_str(), m_job.quote.number.c_str() };
        const char* read[] = { key[0], key[1], m_job.indicator.c_str(), answer.code.c_str(),
                               answer.text.c_str() };
        // The order has to follow the placeholders of upsertSql: branch, quote number, indicator,
        // answer code, operator.
        const char* upsert[] = { key[0], key[1], m_job.indicator.c_str(), answer.code.c_str(),
                                 benchOperator.c_str() };
        // Five round trips make one save: BEGIN, lock, read, upsert, COMMIT.
        run(PQexec(m_connection, "BEGIN"));
        // FOR UPDATE holds the quote's row until COMMIT, so two saves on one quote would queue
        // here. The writers have different quotes and do not wait for each other's row.
        run(PQexecPrepared(m_connection, "lock", 2, key, nullptr, nullptr, 0));
        run(PQexecPrepared(m_connection, "read", 5, read, nullptr, nullptr, 0));
        run(PQexecPrepared(m_connection, "upsert", 5, upsert, nullptr, nullptr, 0));
        run(PQexec(m_connection, "COMMIT"));
    }

private:
    void prepare(const char* name, const char* sql, int parameters) {
        // With no types given, the server infers them from the statement.
        run(PQprepare(m_connection, name, sql, parameters, nullptr));
    }
    // Takes ownership of the result and frees it on every path. The status is read before PQclear;
    // the error text comes from the connection and survives it. Commands end in COMMAND_OK, the
    // two SELECTs in TUPLES_OK.
    void run(PGresult* result) {
        const auto status = PQresultStatus(result);
        PQclear(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw std::runtime_error(PQerrorMessage(m_connection));
    }
    PGconn* m_connection;
    Job m_job;
    std::size_t m_turn { 0 };
};

// 64 clients saving on PostgreSQL against bare libpq. Pinned: the cluster (started while this process ran
// on the first half, so that every backend stays there) on one half of the processors, the server program,
// its clients and the bare libpq clients on the other, as a deployment with the database on its own
// processors runs; unpinned, everything shares every processor.
void postgresSaves(bool pinned) {
    const cpu_set_t all = allowedProcessors();
    const auto [databaseHalf, restHalf] = processorHalves();
    if (pinned)
        runEveryThreadOn(databaseHalf);
    pqv::appserver::testing::PostgresCluster cluster(
        pqv::appserver::testing::PostgresCluster::Durability::Full);
    if (pinned)
        runEveryThreadOn(restHalf);
    const std::string address = cluster.createDatabase("load");
    PostgresStore setup(address, 4);
    DemoSetup::Options options;
    options.quoteCount = 2000;
    DemoSetup::run(setup, options);
    Served served(address, addOperator(setup));
    const auto jobs = jobsOf(setup, openQuotes(setup, 2 * clients));
    std::vector<std::unique_ptr<AnswerSaver>> savers;
    std::vector<std::unique_ptr<BarePostgresWriter>> bare;
    for (int i = 0; i < clients; ++i) {
        savers.push_back(std::make_unique<AnswerSaver>(served.endpoint, setup, jobs[i].quote));
        bare.push_back(std::make_unique<BarePostgresWriter>(address, jobs[clients + i]));
    }
    if (pinned)
        std::printf(
            "pinned halves: PostgreSQL on %d processors, the server and every client on the other %d\n",
            CPU_COUNT(&databaseHalf), CPU_COUNT(&restHalf));
    alternate(
        "the server", [&] { return runLoad(clients, roundLength, [&](int i) { savers[i]->save(); }); },
        "bare libpq, the same transaction on 64 connections",
        [&] { return runLoad(clients, roundLength, [&](int i) { bare[i]->write(); }); },
        std::string("64 clients saving answers on PostgreSQL (full durability) ") +
            (pinned ? "(pinned halves)" : "(every processor shared)"));
    runEveryThreadOn(all);
}

// --- Session starts ----------------------------------------------------------------------------------

std::size_t statusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stoul(line.substr(std::string(field).size()));
    return 0;
}

// A SQLite store with demo data made afresh in the cache folder, and its location for the server.
struct DemoStore {
    std::string location;
    std::unique_ptr<SqliteStore> store;
};

DemoStore freshDemoStore(const std::string& name, std::int64_t quotes) {
    const std::string path = (cacheFolder() / name).string();
    for (const char* suffix : { "", "-wal", "-shm" })
        fs::remove(path + suffix);
    DemoStore demo { "sqlite:" + path, std::make_unique<SqliteStore>(path, 2) };
    DemoSetup::Options options;
    options.quoteCount = quotes;
    DemoSetup::run(*demo.store, options);
    return demo;
}

void sessionStarts() {
    const DemoStore demo = freshDemoStore("sessions.db", 200);
    SqliteStore& setup = *demo.store;
    Served served(demo.location, addOperator(setup));
    const std::string indicator = DemoCatalog::generate().indicators.front().key;
    std::vector<std::unique_ptr<pqv::rpc::Client>> open;
    for (int i = 0; i < 8; ++i)
        open.push_back(connect(served.endpoint));
    const auto calls = [&] {
        return runLoad(8, std::chrono::seconds(2),
                       [&](int i) { open[i]->call("GetResposta", { indicator }); });
    };
    std::vector<double> quiet, busy, loginTimes;
    std::size_t peakKilobytes = 0;
    std::size_t beforeKilobytes = 0;
    for (int round = 0; round < 2; ++round) {
        const auto alone = calls();
        quiet.insert(quiet.end(), alone.milliseconds.begin(), alone.milliseconds.end());
        beforeKilobytes = std::max(beforeKilobytes, statusKilobytes("VmRSS:"));
        std::ofstream("/proc/self/clear_refs") << "5";
        std::vector<std::thread> logins;
        std::mutex mutex;
        for (int k = 0; k < clients; ++k)
            logins.emplace_back([&] {
                const auto start = std::chrono::steady_clock::now();
                auto client = connect(served.endpoint);
                const double took =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                        .count();
                std::lock_guard lock(mutex);
                loginTimes.push_back(took);
            });
        const auto during = calls();
        for (auto& login : logins)
            login.join();
        busy.insert(busy.end(), during.milliseconds.begin(), during.milliseconds.end());
        peakKilobytes = std::max(peakKilobytes, statusKilobytes("VmHWM:"));
    }
    figure("99th-percentile latency of the calls of 8 open sessions while 64 sessions start at once",
           percentile(busy, 0.99), "the same calls with no session starting", percentile(quiet, 0.99), "ms");
    figure("peak memory of the process while 64 sessions start at once",
           static_cast<double>(peakKilobytes) / 1024, "its memory before",
           static_cast<double>(beforeKilobytes) / 1024, "MiB");
    figure("slowest of 64 session starts at once", percentile(loginTimes, 1.0), "the median session start",
           percentile(loginTimes, 0.5), "ms");

    // The refusal of an operator that does not exist against that of one that does, with a wrong secret.
    refusalTimes(served.endpoint, figure);
    CallLog log(std::fopen("/dev/null", "w"));
    RdmPesqSatisf module(setup, log);

    // 16 parallel guessers against the program's server, and against one that does not slow them down.
    pqv::rpc::ServerSettings lenient;
    lenient.objectName = RdmPesqSatisf::objectName;
    lenient.sessionThreads = std::clamp(std::thread::hardware_concurrency() / 4, 1u, 4u);
    lenient.sessionThrottle.perPeer.freeFailures = 1u << 30;
    lenient.sessionThrottle.perOperator.freeFailures = 1u << 30;
    pqv::rpc::Server unthrottled(lenient, module.methods());
    unthrottled.onAuthenticate = [&](const std::string& op, const std::string& secret) {
        return module.authenticate(op, secret);
    };
    unthrottled.start();
    const auto guesses = [&](std::uint16_t port) {
        std::atomic<long> checked { 0 };
        runLoad(16, std::chrono::seconds(3), [&](int) {
            pqv::rpc::Client client;
            client.connect("127.0.0.1", port);
            try {
                client.startSession(RdmPesqSatisf::objectName, benchOperator, "adivinha");
            } catch (const std::exception& refusal) {
                if (std::string(refusal.what()).find("Muitas tentativas") == std::string::npos)
                    ++checked;
            }
        });
        return static_cast<double>(checked.load()) / 3.0;
    };
    figure("secrets checked per second for 16 parallel guessers", guesses(served.endpoint.port),
           "without slowing down", guesses(unthrottled.port()), "tries/s");
    unthrottled.stop();
}

const std::vector<std::string> partNames { "sqlite", "sqlite-one", "postgres", "sessions", "guessers" };

// Rightful session starts among 200 guessers from new addresses, on a store of their own.
void guessers() {
    const DemoStore demo = freshDemoStore("guessers.db", 20);
    Served served(demo.location, addOperator(*demo.store));
    sessionStartsAmongGuessers(served.endpoint, figure);
}

// The parts named on the command line. Google Benchmark's options (--benchmark_...), which bench/run gives
// every program, are no part's name and are passed over; any other unknown word is refused, so that a typing
// slip never runs nothing in silence.
std::vector<std::string> partsNamed(int argc, char** argv) {
    std::vector<std::string> parts;
    for (int k = 1; k < argc; ++k) {
        const std::string word = argv[k];
        if (word.rfind("--benchmark_", 0) == 0)
            continue;
        if (std::find(partNames.begin(), partNames.end(), word) == partNames.end()) {
            std::string known;
            for (const std::string& name : partNames)
                known += (known.empty() ? "" : ", ") + name;
            throw std::invalid_argument("unknown part '" + word + "' (the parts: " + known + ")");
        }
        parts.push_back(word);
    }
    return parts;
}

} // namespace

// With arguments, only the parts they name run (sqlite, sqlite-one, postgres, sessions, guessers); with none,
// every part.
int main(int argc, char** argv) {
    try {
        const std::vector<std::string> parts = partsNamed(argc, argv);
        const auto wanted = [&](const char* part) {
            return parts.empty() || std::find(parts.begin(), parts.end(), part) != parts.end();
        };
        std::printf("Each figure: the server as it serves, beside its reference, measured in alternation.\n");
        if (wanted("sqlite") || wanted("sqlite-one"))
            sqliteSaves(wanted("sqlite"), wanted("sqlite-one"));
        if (wanted("postgres")) {
            postgresSaves(true);
            postgresSaves(false);
        }
        if (wanted("sessions"))
            sessionStarts();
        if (wanted("guessers"))
            guessers();
        std::printf("\n%s", figureLines().c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_appserver_load: %s\n", error.what());
        return 1;
    }
}
