// The application server's store through the whole path, each beside a reference measured in the same run:
// - GetOrca of 10,000 and of 100,000 quotes from a SQLite store of one million quotes, through the rpc
//   client and server into a data set declared as the screen declares cdsOrca, against the bare SQL of the
//   same query on the same file in this process;
// - GetResultadoPesq of one branch of the same store (every date, and one quarter), through the client into
//   its two packets, against the bare SQL of the same two aggregate queries;
// - GetEvolucaoPesq of one branch of the same store, every date, through the client into its two packets,
//   against the bare SQL of the same monthly aggregate;
// - one-answer SetPesqSatisf (a delta of one modified row) against a bare single-row transaction with the
//   same durability settings on the same SQLite file plus a plain loopback round trip of the call's and the
//   answer's frame sizes;
// - 64 clients saving answers for 10 seconds on SQLite and on PostgreSQL (a cluster of its own with full
//   durability): calls per second and the 99th-percentile latency.
// The million-quote store is made once and kept in the build folder (PQV_BENCH_CACHE_DIR).
#include "LoadClients.h"
#include "LoopbackPingPong.h"

#include "appserver/auth/SessionSecret.h"
#include "appserver/demo/DemoCatalog.h"
#include "appserver/remote/CallLog.h"
#include "appserver/remote/RdmPesqSatisf.h"
#include "appserver/remote/SurveyPackets.h"
#include "appserver/setup/DemoSetup.h"
#include "appserver/store/PostgresStore.h"
#include "appserver/store/SqliteStore.h"
#include "appserver/tests/support/PostgresCluster.h"

#include "data/OrcaTable.h"
#include "rpc/Client.h"
#include "rpc/DateTime.h"
#include "rpc/MethodResult.h"
#include "rpc/Server.h"
#include "toolkit/data/DataSet.h"
#include "toolkit/data/PacketBuilder.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace pqv::appserver;
namespace fs = std::filesystem;
using pqv::rpc::Variant;
using pqv::rpc::VariantArray;

namespace {

constexpr std::int64_t bigStoreQuotes = 1'000'000;
const std::string benchOperator = "BENCH";

// The statement SqlStore runs for a branch, a number range and the statuses of "12".
const char* const quoteListSql =
    "SELECT o.CDFILIAL, o.NRORCAEVENTO, o.NRSEQORCAEVE, o.DTEVENTO, o.CDTIPOEVENTO, e.NMTIPOEVENTO,"
    " o.CDTPSERVEVEN, s.NMTPSERVEVEN, o.CDCLIENTE, c.NMFANTCLIE, o.IDSITUORCEVE, o.IDSTATUSAUDI"
    " FROM ORCAEVENTO o"
    " JOIN TIPOEVENTO e ON e.CDTIPOEVENTO = o.CDTIPOEVENTO"
    " JOIN TIPOSERVEVEN s ON s.CDTPSERVEVEN = o.CDTPSERVEVEN"
    " JOIN CLIENTE c ON c.CDCLIENTE = o.CDCLIENTE"
    " WHERE o.CDFILIAL = $1 AND o.NRORCAEVENTO >= $2 AND o.NRORCAEVENTO <= $3"
    " AND o.IDSTATUSAUDI IN ($4, $5, $6) ORDER BY o.NRORCAEVENTO";

// The two aggregate statements SqlStore runs for the survey results of a branch, every status.
const char* const answerCountSql =
    "WITH q AS (SELECT o.CDFILIAL, o.NRORCAEVENTO FROM ORCAEVENTO o WHERE o.CDFILIAL = $1{dates}"
    " AND o.IDSTATUSAUDI IN ({statuses}) AND o.IDSTATUSAUDI <> ''),"
    " c AS (SELECT r.CDINSPECAO, r.CDRESPINSPEC, COUNT(*) AS n FROM q"
    "   JOIN RESPINSAUD r ON r.CDFILIAL = q.CDFILIAL AND r.NRORCAEVENTO = q.NRORCAEVENTO"
    "   WHERE r.CDRESPINSPEC IS NOT NULL GROUP BY r.CDINSPECAO, r.CDRESPINSPEC)"
    " SELECT i.CDARVINSPEC, i.CDINSPECAO, i.NMINSPECAO, a.CDRESPINSPEC, a.NMRESPINSPEC,"
    " CAST(COALESCE(c.n, 0) AS BIGINT),"
    " CAST((SELECT COUNT(*) FROM q) - COALESCE(SUM(c.n) OVER (PARTITION BY i.CDINSPECAO), 0)"
    "   AS BIGINT)"
    " FROM INSPECAO i"
    " LEFT JOIN RESPINSPEC a ON a.CDINSPECAO = i.CDINSPECAO"
    " LEFT JOIN c ON c.CDINSPECAO = a.CDINSPECAO AND c.CDRESPINSPEC = a.CDRESPINSPEC"
    " ORDER BY i.CDARVINSPEC, i.CDINSPECAO, a.NRORDEM";
const char* const statusCountSql = "SELECT o.IDSTATUSAUDI, COUNT(*) FROM ORCAEVENTO o WHERE o.CDFILIAL = "
                                   "$1{dates} AND o.IDSTATUSAUDI IN ({statuses})"
                                   " GROUP BY o.IDSTATUSAUDI";

// The monthly aggregate SqlStore runs for the survey trend of a branch, every date and status.
const char* const trendSql =
    "WITH q AS (SELECT o.CDFILIAL, o.NRORCAEVENTO, SUBSTR(o.DTEVENTO, 1, 6) AS m"
    " FROM ORCAEVENTO o WHERE o.CDFILIAL = $1 AND o.IDSTATUSAUDI IN ($2, $3, $4, $5) AND o.IDSTATUSAUDI <> "
    "'')"
    " SELECT q.m, r.CDINSPECAO, r.CDRESPINSPEC, CAST(COUNT(*) AS BIGINT) FROM q"
    " JOIN RESPINSAUD r ON r.CDFILIAL = q.CDFILIAL AND r.NRORCAEVENTO = q.NRORCAEVENTO"
    " WHERE r.CDRESPINSPEC IS NOT NULL GROUP BY q.m, r.CDINSPECAO, r.CDRESPINSPEC"
    " UNION ALL SELECT q.m, NULL, NULL, CAST(COUNT(*) AS BIGINT) FROM q WHERE EXISTS (SELECT 1"
    " FROM RESPINSAUD r WHERE r.CDFILIAL = q.CDFILIAL AND r.NRORCAEVENTO = q.NRORCAEVENTO"
    " AND r.CDRESPINSPEC IS NOT NULL) GROUP BY q.m"
    " ORDER BY 1, 2, 3 LIMIT 100001";

// The bare single-row write: the statement SqlStore runs to record one answer.
const char* const answerSql =
    "INSERT INTO RESPINSAUD (CDFILIAL, NRORCAEVENTO, CDINSPECAO, CDRESPINSPEC, TXRESPINSAUD, CDOPERADOR,"
    " DTRESPINSAUD) VALUES ($1, $2, $3, $4, $5, $6, $7)"
    " ON CONFLICT (CDFILIAL, NRORCAEVENTO, CDINSPECAO) DO UPDATE SET"
    " CDRESPINSPEC = excluded.CDRESPINSPEC, TXRESPINSAUD = excluded.TXRESPINSAUD,"
    " CDOPERADOR = excluded.CDOPERADOR, DTRESPINSAUD = excluded.DTRESPINSAUD";

void checkSqlite(int code, sqlite3* database) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(database));
}

// A plain SQLite connection with the store's settings, for the references.
struct BareSqlite {
    explicit BareSqlite(const std::string& path) {
        checkSqlite(
            sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr),
            database);
        sqlite3_busy_timeout(database, 10000);
        checkSqlite(
            sqlite3_exec(database,
                         "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON;"
                         " PRAGMA cache_size = -32768;",
                         nullptr, nullptr, nullptr),
            database);
    }
    ~BareSqlite() { sqlite3_close(database); }
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        checkSqlite(sqlite3_prepare_v2(database, sql, -1, &statement, nullptr), database);
        return statement;
    }
    void exec(const char* sql) {
        checkSqlite(sqlite3_exec(database, sql, nullptr, nullptr, nullptr), database);
    }

    sqlite3* database { nullptr };
};

// A server of the object over a store, and the operator it knows.
struct ServedStore {
    // Calls run on a pool of store workers and session checks on one thread, as the server program runs
    // them.
    ServedStore(std::unique_ptr<SqlStore> servedStore, unsigned threads,
                std::size_t frameLimit = pqv::rpc::FrameLimits {}.maxFrameBytes)
        : store(std::move(servedStore))
        , log(std::fopen("/dev/null", "w")) {
        secret = SessionSecret::generate();
        store->saveOperator({ benchOperator, "Medições", SessionSecret::hash(secret) });
        module = std::make_unique<RdmPesqSatisf>(*store, log, frameLimit);
        pqv::rpc::ServerSettings settings;
        settings.objectName = RdmPesqSatisf::objectName;
        settings.threads = threads;
        settings.callThreads = 2 * threads;
        settings.sessionThreads = 1;
        settings.limits.maxFrameBytes = frameLimit;
        server = std::make_unique<pqv::rpc::Server>(settings, module->methods());
        server->onAuthenticate = [this](const std::string& op, const std::string& given) {
            return module->authenticate(op, given);
        };
        server->start();
    }
    ~ServedStore() { server->stop(); }

    std::unique_ptr<pqv::rpc::Client> connect() const {
        auto client = std::make_unique<pqv::rpc::Client>();
        client->connect("127.0.0.1", server->port());
        client->startSession(RdmPesqSatisf::objectName, benchOperator, secret);
        return client;
    }

    std::unique_ptr<SqlStore> store;
    CallLog log;
    std::string secret;
    std::unique_ptr<RdmPesqSatisf> module;
    std::unique_ptr<pqv::rpc::Server> server;
};

unsigned serverThreads() {
    return std::max(4u, std::thread::hardware_concurrency());
}

fs::path cacheFolder() {
    fs::path folder = PQV_BENCH_CACHE_DIR;
    fs::create_directories(folder);
    return folder;
}

// The million-quote store, made the first time and kept.
struct BigStore {
    BigStore() {
        path = (cacheFolder() / "quotes-1000000.db").string();
        auto opened = std::make_unique<SqliteStore>(path, serverThreads() + 1);
        // A store kept from an older build is brought to the current schema, as the server does at start.
        opened->upgradeSchema();
        opened->createSchema();
        if (opened->empty()) {
            std::fprintf(stderr, "Gerando o banco de %lld orçamentos em %s (uma vez só)...\n",
                         static_cast<long long>(bigStoreQuotes), path.c_str());
            const auto start = std::chrono::steady_clock::now();
            DemoSetup::Options options;
            options.quoteCount = bigStoreQuotes;
            DemoSetup::run(*opened, options);
            std::fprintf(stderr, "Gerado em %.0f s.\n",
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        served = std::make_unique<ServedStore>(std::move(opened), serverThreads());
        client = served->connect();
        bare = std::make_unique<BareSqlite>(path);
        branch = DemoCatalog::generate().branches.front().code;
    }

    // The number range of the branch that holds exactly `count` quotes of the statuses of "12".
    std::pair<std::string, std::string> rangeOf(std::int64_t count) {
        if (auto found = ranges.find(count); found != ranges.end())
            return found->second;
        sqlite3_stmt* statement = bare->prepare("SELECT NRORCAEVENTO FROM ORCAEVENTO WHERE CDFILIAL = ?1"
                                                " AND IDSTATUSAUDI IN ('', '1', '2') ORDER BY NRORCAEVENTO"
                                                " LIMIT 1 OFFSET ?2");
        const auto numberAt = [&](std::int64_t offset) {
            sqlite3_reset(statement);
            sqlite3_bind_text(statement, 1, branch.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(statement, 2, offset);
            if (sqlite3_step(statement) != SQLITE_ROW)
                throw std::runtime_error("the benchmark store has too few quotes");
            return std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        };
        const std::string first = numberAt(0);
        const std::string last = numberAt(count - 1);
        sqlite3_finalize(statement);
        return ranges[count] = { first, last };
    }

    std::string path;
    std::unique_ptr<ServedStore> served;
    std::unique_ptr<pqv::rpc::Client> client;
    std::unique_ptr<BareSqlite> bare;
    std::string branch;
    std::map<std::int64_t, std::pair<std::string, std::string>> ranges;
};

BigStore& bigStore() {
    static BigStore store;
    return store;
}

const Variant& valueOf(const Variant& result) {
    const auto& columns = result.toArray();
    if (!columns.at(0).toBool())
        throw std::runtime_error("call refused: " + columns.at(1).toText());
    return columns.at(2);
}

// One GetOrca through the client into a data set declared as cdsOrca; the number of quotes loaded.
std::size_t getOrcaEndToEnd(BigStore& world, const VariantArray& arguments) {
    const Variant result = world.client->call("GetOrca", arguments);
    pqv::data::DataSet quotes("cdsOrca");
    pqv::data::declareOrcaFields(quotes);
    quotes.setData(pqv::data::Packet::decode(valueOf(result).toArray().at(0).toPacket().bytes));
    return static_cast<std::size_t>(quotes.recordCount());
}

// The same query on the same file with nothing around it: every column of every row read.
std::size_t getOrcaBareSql(BigStore& world, sqlite3_stmt* statement, const std::string& first,
                           const std::string& last) {
    world.bare->exec("BEGIN");
    sqlite3_reset(statement);
    sqlite3_bind_text(statement, 1, world.branch.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, first.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 3, last.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 4, "", -1, SQLITE_STATIC);
    sqlite3_bind_text(statement, 5, "1", -1, SQLITE_STATIC);
    sqlite3_bind_text(statement, 6, "2", -1, SQLITE_STATIC);
    std::size_t rows = 0;
    std::size_t bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < 12; ++column) {
            benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
            bytes += static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
        }
        ++rows;
    }
    world.bare->exec("COMMIT");
    benchmark::DoNotOptimize(bytes);
    return rows;
}

// Medians of the measured path and of its reference, taken in alternation so that both see the same
// moments of the machine; milliseconds.
struct PairedFigure {
    double measured { 0 };
    double reference { 0 };
    double measuredTail { 0 }; // the 90th percentile
    double referenceTail { 0 };
    double measuredFarTail { 0 }; // the 99th percentile
    double referenceFarTail { 0 };
};
std::map<std::string, PairedFigure> pairedFigures;

double percentile(std::vector<double> samples, double share) {
    std::sort(samples.begin(), samples.end());
    return samples.empty()
               ? 0
               : samples[static_cast<std::size_t>(share * static_cast<double>(samples.size() - 1))];
}

double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? 0 : samples[samples.size() / 2];
}

template <typename Measured, typename Reference>
void runPaired(benchmark::State& state, const std::string& figure, Measured&& measured,
               Reference&& reference) {
    std::vector<double> measuredSamples, referenceSamples;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        measured();
        const auto middle = std::chrono::steady_clock::now();
        reference();
        const auto end = std::chrono::steady_clock::now();
        measuredSamples.push_back(std::chrono::duration<double, std::milli>(middle - start).count());
        referenceSamples.push_back(std::chrono::duration<double, std::milli>(end - middle).count());
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    }
    const PairedFigure result { median(measuredSamples),           median(referenceSamples),
                                percentile(measuredSamples, 0.9),  percentile(referenceSamples, 0.9),
                                percentile(measuredSamples, 0.99), percentile(referenceSamples, 0.99) };
    pairedFigures[figure] = result;
    state.counters["median_ms"] = result.measured;
    state.counters["reference_ms"] = result.reference;
}

// The 15 GetOrca arguments of the branch's quotes numbered from `first` to `last` with the statuses of "12".
VariantArray quoteRangeArguments(const BigStore& world, const std::string& first, const std::string& last) {
    return { world.branch,
             pqv::rpc::DateTime { 0 },
             pqv::rpc::DateTime { 0 },
             "T",
             first,
             last,
             "",
             "",
             "T",
             "",
             "T",
             "",
             "T",
             "12",
             "" };
}

void getOrca(benchmark::State& state) {
    BigStore& world = bigStore();
    const auto [first, last] = world.rangeOf(state.range(0));
    const VariantArray arguments = quoteRangeArguments(world, first, last);
    sqlite3_stmt* statement = world.bare->prepare(quoteListSql);
    const auto expected = static_cast<std::size_t>(state.range(0));
    bool counted = true;
    runPaired(
        state, "getOrca/" + std::to_string(state.range(0)),
        [&] { counted = counted && getOrcaEndToEnd(world, arguments) == expected; },
        [&] { counted = counted && getOrcaBareSql(world, statement, first, last) == expected; });
    sqlite3_finalize(statement);
    if (!counted)
        state.SkipWithError("a query returned another number of quotes");
}

// GetOrca of the 100,000 quotes of getOrca/100000 from a server whose answers may take only 4 MiB: refused as
// soon as the list passes the limit, against the same call answered whole by the server with the default
// limit of 64 MiB.
void getOrcaPastTheAnswerLimit(benchmark::State& state) {
    BigStore& world = bigStore();
    static ServedStore limited(std::make_unique<SqliteStore>(world.path, serverThreads() + 1),
                               serverThreads(), 4 * 1024 * 1024);
    const auto client = limited.connect();
    const auto [first, last] = world.rangeOf(100000);
    const VariantArray arguments = quoteRangeArguments(world, first, last);
    bool refused = true;
    runPaired(
        state, "getOrcaRefused",
        [&] { refused = refused && !client->call("GetOrca", arguments).toArray().at(0).toBool(); },
        [&] { getOrcaEndToEnd(world, arguments); });
    if (!refused)
        state.SkipWithError("the list past the limit was not refused");
}

// The server's start-up check of the store against counting its quotes, on the million-quote store.
void startUpCheck(benchmark::State& state) {
    BigStore& world = bigStore();
    sqlite3_stmt* count = world.bare->prepare("SELECT COUNT(*) FROM ORCAEVENTO");
    runPaired(
        state, "startUpCheck", [&] { world.served->store->checkSchema(); },
        [&] {
            sqlite3_reset(count);
            sqlite3_step(count);
        });
    sqlite3_finalize(count);
}

// GetResultadoPesq of the first branch through the client, both packets decoded; the answer rows.
std::size_t surveyResultsEndToEnd(BigStore& world, const VariantArray& arguments) {
    const Variant result = world.client->call("GetResultadoPesq", arguments);
    const auto& packets = valueOf(result).toArray();
    const auto answers = pqv::data::Packet::decode(packets.at(0).toPacket().bytes);
    const auto statuses = pqv::data::Packet::decode(packets.at(1).toPacket().bytes);
    benchmark::DoNotOptimize(statuses.rowCount());
    return answers.rowCount();
}

// The same two aggregates on the same file in one read transaction, every column of every row read.
std::size_t surveyResultsBareSql(BigStore& world, const std::vector<sqlite3_stmt*>& statements,
                                 const std::vector<std::string>& parameters) {
    world.bare->exec("BEGIN");
    std::size_t answerRows = 0;
    for (sqlite3_stmt* statement : statements) {
        sqlite3_reset(statement);
        for (std::size_t i = 0; i < parameters.size(); ++i)
            sqlite3_bind_text(statement, static_cast<int>(i + 1), parameters[i].c_str(), -1, SQLITE_STATIC);
        std::size_t rows = 0;
        const int columns = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < columns; ++column)
                benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
            ++rows;
        }
        if (statement == statements.front())
            answerRows = rows;
    }
    world.bare->exec("COMMIT");
    return answerRows;
}

// The 15 arguments of the results methods for the first branch, every status: every date, or April to
// June 2025 (45748 is 01/04/2025 and 45838 is 30/06/2025, in days from 30/12/1899).
VariantArray surveyQueryArguments(const BigStore& world, bool quarter) {
    return { world.branch,
             pqv::rpc::DateTime { quarter ? 45748.0 : 0.0 },
             pqv::rpc::DateTime { quarter ? 45838.0 : 0.0 },
             quarter ? "" : "T",
             "",
             "",
             "T",
             "",
             "T",
             "",
             "T",
             "",
             "T",
             "124",
             "" };
}

// Argument 0: every date of the branch; 1: its quotes of April to June 2025.
void getResultadoPesq(benchmark::State& state) {
    BigStore& world = bigStore();
    const bool quarter = state.range(0) == 1;
    const VariantArray arguments = surveyQueryArguments(world, quarter);
    std::vector<std::string> parameters { world.branch };
    std::string dates;
    if (quarter) {
        dates = " AND o.DTEVENTO >= $2 AND o.DTEVENTO <= $3";
        parameters.insert(parameters.end(), { "20250401", "20250630" });
    }
    std::string statusList;
    for (const char* code : { "", "1", "2", "4" }) {
        statusList += (statusList.empty() ? "$" : ", $") + std::to_string(parameters.size() + 1);
        parameters.push_back(code);
    }
    std::vector<sqlite3_stmt*> statements;
    for (const char* pattern : { answerCountSql, statusCountSql }) {
        std::string sql = pattern;
        for (const auto& [marker, text] :
             { std::pair { "{dates}", dates }, std::pair { "{statuses}", statusList } })
            sql.replace(sql.find(marker), std::string_view(marker).size(), text);
        statements.push_back(world.bare->prepare(sql.c_str()));
    }
    // One row per allowed answer: every demo indicator has some.
    const std::size_t expected = DemoCatalog::generate().allowedAnswers.size();
    bool counted = true;
    runPaired(
        state, quarter ? "getResultadoPesq/quarter" : "getResultadoPesq/all",
        [&] { counted = counted && surveyResultsEndToEnd(world, arguments) == expected; },
        [&] { counted = counted && surveyResultsBareSql(world, statements, parameters) == expected; });
    for (sqlite3_stmt* statement : statements)
        sqlite3_finalize(statement);
    if (!counted)
        state.SkipWithError("an aggregate returned another number of answer rows");
}

// GetEvolucaoPesq of the first branch, every date, through the client, both packets decoded, against the
// same aggregate on the same file in one read transaction, every column of every row read; the rows.
void getEvolucaoPesq(benchmark::State& state) {
    BigStore& world = bigStore();
    const VariantArray arguments = surveyQueryArguments(world, false);
    sqlite3_stmt* statement = world.bare->prepare(trendSql);
    const std::vector<std::string> parameters { world.branch, "", "1", "2", "4" };
    std::size_t endToEndRows = 0;
    std::size_t bareRows = 0;
    runPaired(
        state, "getEvolucaoPesq",
        [&] {
            const Variant result = world.client->call("GetEvolucaoPesq", arguments);
            const auto& packets = valueOf(result).toArray();
            const auto answers = pqv::data::Packet::decode(packets.at(0).toPacket().bytes);
            const auto months = pqv::data::Packet::decode(packets.at(1).toPacket().bytes);
            endToEndRows = answers.rowCount() + months.rowCount();
        },
        [&] {
            world.bare->exec("BEGIN");
            sqlite3_reset(statement);
            for (std::size_t i = 0; i < parameters.size(); ++i)
                sqlite3_bind_text(statement, static_cast<int>(i + 1), parameters[i].c_str(), -1,
                                  SQLITE_STATIC);
            std::size_t rows = 0;
            while (sqlite3_step(statement) == SQLITE_ROW) {
                for (int column = 0; column < 4; ++column)
                    benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
                ++rows;
            }
            world.bare->exec("COMMIT");
            bareRows = rows;
        });
    sqlite3_finalize(statement);
    if (endToEndRows == 0 || endToEndRows != bareRows)
        state.SkipWithError("the monthly aggregate returned another number of rows");
}

// The write benchmarks' store: a small demo store made afresh in the build folder (the same disk as the
// big one), served like the big one.
struct WriteStore {
    WriteStore() {
        path = (cacheFolder() / "writes.db").string();
        for (const char* suffix : { "", "-wal", "-shm" })
            fs::remove(path + suffix);
        auto opened = std::make_unique<SqliteStore>(path, serverThreads() + 1);
        DemoSetup::Options options;
        options.quoteCount = 2000;
        DemoSetup::run(*opened, options);
        served = std::make_unique<ServedStore>(std::move(opened), serverThreads());
    }

    std::string path;
    std::unique_ptr<ServedStore> served;
};

WriteStore& writeStore() {
    static WriteStore store;
    return store;
}

// A bare single-row transaction: the statement that records an answer, alone, with the same settings.
class BareAnswerWriter {
public:
    BareAnswerWriter(const std::string& path, Quote quote, std::string indicator,
                     std::vector<AllowedAnswer> answers)
        : m_bare(path)
        , m_statement(m_bare.prepare(answerSql))
        , m_quote(std::move(quote))
        , m_indicator(std::move(indicator))
        , m_answers(std::move(answers)) {}
    ~BareAnswerWriter() { sqlite3_finalize(m_statement); }

    void write() {
        m_bare.exec("BEGIN IMMEDIATE");
        sqlite3_reset(m_statement);
        const std::string& code = m_answers[m_turn++ % 2].code;
        sqlite3_bind_text(m_statement, 1, m_quote.branchCode.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(m_statement, 2, m_quote.number.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(m_statement, 3, m_indicator.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(m_statement, 4, code.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(m_statement, 5, "", -1, SQLITE_STATIC);
        sqlite3_bind_text(m_statement, 6, benchOperator.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(m_statement, 7, "2025-09-30 12:00:00", -1, SQLITE_STATIC);
        if (sqlite3_step(m_statement) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_bare.database));
        m_bare.exec("COMMIT");
    }

private:
    BareSqlite m_bare;
    sqlite3_stmt* m_statement;
    Quote m_quote;
    std::string m_indicator;
    std::vector<AllowedAnswer> m_answers;
    std::size_t m_turn { 0 };
};

void setPesqSatisfOneAnswer(benchmark::State& state) {
    WriteStore& world = writeStore();
    const auto quotes = pqv::bench::openQuotes(*world.served->store, 2);
    pqv::bench::AnswerSaver saver({ world.served->server->port(), world.served->secret },
                                  *world.served->store, quotes[0]);
    const std::string indicator = DemoCatalog::generate().indicators.front().key;
    auto answers = world.served->store->allowedAnswers(indicator);
    answers.resize(2);
    BareAnswerWriter bare(world.path, quotes[1], indicator, answers);
    const pqv::bench::AnswerSaver::FrameBytes frames = saver.frameBytes();
    pqv::bench::LoopbackPingPong pingPong(frames.call, frames.answer);
    runPaired(
        state, "setPesqSatisf", [&] { saver.save(); },
        [&] {
            pingPong.roundTrip();
            bare.write();
        });
}

} // namespace

// Times are those of the measured path; the counters are the medians of it and of its reference.
BENCHMARK(getOrca)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);
BENCHMARK(getOrca)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(getResultadoPesq)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(getResultadoPesq)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);
BENCHMARK(getEvolucaoPesq)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(getOrcaPastTheAnswerLimit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
BENCHMARK(startUpCheck)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(setPesqSatisfOneAnswer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2000);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        bigStore(); // made (or found) before any timing
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();

        std::string lines;
        const auto line = [&](const char* figure, const std::string& name, const char* reference) {
            if (!pairedFigures.count(name))
                return;
            const PairedFigure& paired = pairedFigures[name];
            char text[400];
            std::snprintf(text, sizeof text, "%s: %.3f ms vs %s: %.3f ms = %.2f\n", figure, paired.measured,
                          reference, paired.reference, paired.measured / paired.reference);
            lines += text;
        };
        line("GetOrca of 10000 quotes from a 1000000-quote SQLite store, end to end into a data set (median)",
             "getOrca/10000", "bare SQL of the same query (median)");
        line(
            "GetOrca of 100000 quotes from a 1000000-quote SQLite store, end to end into a data set (median)",
            "getOrca/100000", "bare SQL of the same query (median)");
        const auto tailLine = [&](const char* figure, const std::string& name, const char* reference) {
            if (!pairedFigures.count(name))
                return;
            const PairedFigure& paired = pairedFigures[name];
            char text[600];
            std::snprintf(text, sizeof text,
                          "%s (median): %.3f ms vs %s (median): %.3f ms = %.2f\n"
                          "%s (90th percentile): %.3f ms vs %s (90th percentile): %.3f ms = %.2f\n",
                          figure, paired.measured, reference, paired.reference,
                          paired.measured / paired.reference, figure, paired.measuredTail, reference,
                          paired.referenceTail, paired.measuredTail / paired.referenceTail);
            lines += text;
        };
        tailLine("GetResultadoPesq of one branch, every date, of a 1000000-quote SQLite store, end to end",
                 "getResultadoPesq/all", "bare SQL of the same two aggregates");
        tailLine("GetResultadoPesq of a branch's quotes of one quarter of a 1000000-quote SQLite store, end "
                 "to end",
                 "getResultadoPesq/quarter", "bare SQL of the same two aggregates");
        tailLine(
            "GetEvolucaoPesq (the monthly aggregate) of one branch, every date, of a 1000000-quote SQLite "
            "store, end to end",
            "getEvolucaoPesq", "bare SQL of the same monthly aggregate");
        tailLine("one-answer SetPesqSatisf on SQLite, end to end", "setPesqSatisf",
                 "bare single-row transaction with the same durability plus a loopback round trip of the "
                 "same frame sizes");
        if (pairedFigures.count("setPesqSatisf")) {
            const PairedFigure& paired = pairedFigures["setPesqSatisf"];
            char text[400];
            std::snprintf(text, sizeof text,
                          "one-answer SetPesqSatisf on SQLite, end to end (99th percentile): %.3f ms vs bare "
                          "single-row transaction with the same durability plus a loopback round trip of the "
                          "same frame sizes (99th percentile): %.3f ms = %.2f\n",
                          paired.measuredFarTail, paired.referenceFarTail,
                          paired.measuredFarTail / paired.referenceFarTail);
            lines += text;
        }
        tailLine("GetOrca of 100000 quotes past a 4 MiB answer limit, refused", "getOrcaRefused",
                 "the same GetOrca answered whole under the 64 MiB limit");
        tailLine("start-up check of the 1000000-quote SQLite store (every table and column, no rows read)",
                 "startUpCheck", "counting its quotes (COUNT(*), warm cache)");

        std::printf("\n%s", lines.c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_appserver: %s\n", error.what());
        return 1;
    }
}
