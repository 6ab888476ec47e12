// The server killed with SIGKILL while several clients save, and started again, a few times over. Each
// client keeps saving the whole survey of a quote of its own, every indicator stamped with the save's
// number; whatever the moment of the kill, no save that was acknowledged may be missing afterwards, and no
// save may be found in part (the indicators of one quote from different saves).
#include "appserver/auth/SessionSecret.h"
#include "appserver/remote/RdmPesqSatisf.h"
#include "appserver/tests/support/ServerProcess.h"
#include "appserver/tests/support/ServiceTest.h"

#include "rpc/Client.h"
#include "rpc/ConnectionError.h"
#include "toolkit/data/DataSet.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace pqv::appserver::testing {
namespace {

using namespace std::chrono_literals;

// The allowed answers of the fixture's indicators, one of which each save picks by its number.
struct IndicatorAnswers {
    const char* indicator;
    std::array<std::pair<const char*, const char*>, 3> answers;
};
const std::array<IndicatorAnswers, 3> indicators { {
    { "I1", { { { "OT", "Ótimo" }, { "BO", "Bom" }, { "RU", "Ruim" } } } },
    { "I2", { { { "SI", "Sim" }, { "NA", "Não" }, { "TV", "Talvez" } } } },
    { "I3", { { { "5", "Cinco" }, { "4", "Quatro" }, { "3", "Três" } } } },
} };

std::string observationOf(int save) {
    return "gravação " + std::to_string(save);
}

// Where the clients find the server: its port and how many times it was started. A client that lost its
// connection waits here for the next start instead of trying again at once.
class ServerAddress {
public:
    void publish(std::uint16_t port) {
        std::lock_guard lock(m_mutex);
        m_port = port;
        ++m_generation;
        m_changed.notify_all();
    }
    void close() {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        m_changed.notify_all();
    }
    // The port of a start after `seen`, or 0 when the test is over.
    std::uint16_t next(int& seen) {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, 120s, [&] { return m_closed || m_generation > seen; });
        if (m_closed || m_generation <= seen)
            return 0;
        seen = m_generation;
        return m_port;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::uint16_t m_port { 0 };
    int m_generation { 0 };
    bool m_closed { false };
};

// What the test knows of one client's saves: the last acknowledged and the last sent, whose outcome may be
// unknown when the server died before answering.
struct SaveRecord {
    int acknowledged { 0 };
    int sent { 0 };
};

class CrashRestartTest : public ::testing::TestWithParam<TestStore::Kind> {
protected:
    static constexpr int clientCount = 4;
    // The fixture's quotes whose survey takes answers, one per client.
    inline static const std::array<QuoteKey, clientCount> quotes { {
        { "0001", "2024000001" },
        { "0001", "2024000002" },
        { "0001", "2024000005" },
        { "0002", "2024000001" },
    } };
    static constexpr int killCount = 4;
    // Saves each client gets acknowledged between two kills.
    static constexpr int savesPerRound = 2;

    void SetUp() override {
        m_store = std::make_unique<TestStore>(GetParam(), 1);
        SurveyFixture::load(m_store->store());
        m_secret = SessionSecret::generate();
        m_store->store().saveOperator({ "ANA", "Ana", SessionSecret::hash(m_secret) });
    }

    void TearDown() override {
        m_address.close();
        for (auto& thread : m_clients)
            if (thread.joinable())
                thread.join();
    }

    std::unique_ptr<ServerProcess> startServer() {
        auto server = std::make_unique<ServerProcess>(std::vector<std::string> {
            "--db", m_store->location(), "--listen", "127.0.0.1:0", "--threads", "4" });
        const std::string port =
            server->waitForLine(std::regex("servindo pqv31400\\.rdmPesqSatisf em 127\\.0\\.0\\.1:([0-9]+)"));
        if (port.empty())
            ADD_FAILURE() << "the server did not start:\n" << server->output();
        else
            m_address.publish(static_cast<std::uint16_t>(std::stoi(port)));
        return server;
    }

    // Client `index` saves the survey of its quote again and again until the test is over.
    void runClient(int index, const QuoteKey& quote) {
        int generation = 0;
        std::unique_ptr<rpc::Client> client;
        while (!m_over) {
            try {
                if (!client) {
                    const std::uint16_t port = m_address.next(generation);
                    if (port == 0)
                        return;
                    client = std::make_unique<rpc::Client>();
                    client->connect("127.0.0.1", port);
                    client->startSession(RdmPesqSatisf::objectName, "ANA", m_secret);
                }
                saveOnce(index, *client, quote);
            } catch (const rpc::ConnectionError&) {
                client.reset(); // the server was killed: wait for the next one
            } catch (const std::exception& error) {
                ADD_FAILURE() << "client " << index << ": " << error.what();
                return;
            }
        }
    }

    // Reads the sheet, answers every indicator with the next save's number and sends the delta.
    void saveOnce(int index, rpc::Client& client, const QuoteKey& quote) {
        const rpc::Variant sheetAnswer =
            client.call("GetPesqSatisf", { quote.branchCode, quote.quoteNumber });
        ASSERT_TRUE(sheetAnswer.toArray().at(0).toBool()) << sheetAnswer.toArray().at(1).toText();
        data::DataSet sheet("cdsPesqSatisf");
        sheet.setData(data::Packet::decode(sheetAnswer.toArray().at(2).toPacket().bytes));
        int save = 0;
        {
            std::lock_guard lock(m_mutex);
            save = ++m_records[static_cast<std::size_t>(index)].sent;
        }
        for (const auto& [indicator, answers] : indicators) {
            ASSERT_TRUE(sheet.locate("CDINSPECAO", data::Value(indicator)));
            const auto& [code, text] = answers[static_cast<std::size_t>(save) % answers.size()];
            sheet.edit();
            sheet.fieldByName("CDRESPINSPEC").setAsString(code);
            sheet.fieldByName("NMRESPINSPEC").setAsString(text);
            sheet.fieldByName("TXRESPINSAUD").setAsString(observationOf(save));
            sheet.fieldByName("CDOPERADOR").setAsString("ANA");
            sheet.post();
        }
        const rpc::Variant result =
            client.call("SetPesqSatisf", { rpc::EncodedPacket { sheet.delta().encode() } });
        ASSERT_TRUE(result.toArray().at(0).toBool()) << result.toArray().at(1).toText();
        std::lock_guard lock(m_mutex);
        m_records[static_cast<std::size_t>(index)].acknowledged = save;
    }

    // Waits until every client has had `count` more saves acknowledged than in `before`, reading the
    // server's log meanwhile (a server whose log nobody reads stops at a full pipe): each save it logs
    // wakes the wait.
    bool waitForSaves(ServerProcess& server, const std::array<SaveRecord, clientCount>& before, int count) {
        const auto deadline = std::chrono::steady_clock::now() + 90s;
        const auto done = [&] {
            std::lock_guard lock(m_mutex);
            for (std::size_t k = 0; k < before.size(); ++k)
                if (m_records[k].acknowledged < before[k].acknowledged + count)
                    return false;
            return true;
        };
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            server.waitForLine(std::regex("SetPesqSatisf"), 1s);
        }
        return true;
    }

    // Each quote's survey holds one save whole: the last acknowledged, or one sent after it whose answer
    // the kill may have cut off.
    void checkStored(const std::string& when) {
        const auto saves = records();
        for (std::size_t k = 0; k < quotes.size(); ++k) {
            const std::string quote = when + ", quote " + quotes[k].branchCode + "/" + quotes[k].quoteNumber;
            const auto stored = m_store->store().recordedAnswers(quotes[k]);
            ASSERT_EQ(stored.size(), indicators.size()) << quote;
            const std::string& observation = stored.front().observation;
            const int found = std::stoi(observation.substr(observation.rfind(' ') + 1));
            EXPECT_GE(found, saves[k].acknowledged) << quote << ": an acknowledged save is missing";
            EXPECT_LE(found, saves[k].sent) << quote;
            for (const auto& [indicator, answers] : indicators) {
                const auto answer = std::find_if(stored.begin(), stored.end(), [&](const RecordedAnswer& a) {
                    return a.indicatorKey == indicator;
                });
                ASSERT_NE(answer, stored.end()) << quote << ", indicator " << indicator;
                EXPECT_EQ(answer->observation, observationOf(found))
                    << quote << ", indicator " << indicator << ": a save applied in part";
                EXPECT_EQ(answer->answerCode, answers[static_cast<std::size_t>(found) % answers.size()].first)
                    << quote << ", indicator " << indicator;
            }
        }
    }

    std::array<SaveRecord, clientCount> records() {
        std::lock_guard lock(m_mutex);
        return m_records;
    }

    std::unique_ptr<TestStore> m_store;
    std::string m_secret;
    ServerAddress m_address;
    std::vector<std::thread> m_clients;
    std::atomic<bool> m_over { false };
    std::mutex m_mutex;
    std::array<SaveRecord, clientCount> m_records {};
};

TEST_P(CrashRestartTest, KilledWhileSavingLosesNoAcknowledgedSaveAndAppliesNoneInPart) {
    auto server = startServer();
    for (int k = 0; k < clientCount; ++k)
        m_clients.emplace_back([this, k] { runClient(k, quotes[static_cast<std::size_t>(k)]); });

    for (int round = 0; round < killCount; ++round) {
        ASSERT_TRUE(waitForSaves(*server, records(), savesPerRound)) << server->output();
        server->stop(SIGKILL);
        // With the server dead nothing changes: the store must hold what was acknowledged, whole.
        checkStored("after kill " + std::to_string(round + 1));
        server = startServer();
    }
    ASSERT_TRUE(waitForSaves(*server, records(), 1)) << server->output();
    m_over = true;
    m_address.close();
    // The stop reads the rest of the log, so that the calls in progress end and the clients with them.
    EXPECT_EQ(server->stop(SIGTERM), 0) << server->output();
    for (auto& thread : m_clients)
        thread.join();
    checkStored("at the end");
}

PQV_INSTANTIATE_FOR_EVERY_STORE(CrashRestartTest);

} // namespace
} // namespace pqv::appserver::testing
