#include "appserver/remote/MethodArguments.h"
#include "appserver/remote/RdmPesqSatisf.h"
#include "appserver/setup/HostSettingsFile.h"
#include "appserver/tests/support/ProgramStoreTest.h"
#include "appserver/tests/support/ServerProcess.h"
#include "appserver/tests/support/ServiceTest.h"

#include "rpc/Client.h"
#include "rpc/DateTime.h"

#include <gmock/gmock.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <regex>

namespace pqv::appserver::testing {
namespace {

using ::testing::HasSubstr;

// A figure of /proc/PID/status, in bytes ("VmRSS", "VmHWM").
std::size_t memoryFigure(pid_t pid, const std::string& name) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(name + ":", 0) == 0)
            return std::stoull(line.substr(name.size() + 1)) * 1024;
    ADD_FAILURE() << "no " << name << " in /proc/" << pid << "/status";
    return 0;
}

// From now on the process's peak resident memory counts from its present one.
void resetPeak(pid_t pid) {
    std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5";
}

// A value of the argument's kind that its shape takes.
rpc::Variant fitting(const ArgumentShape& shape) {
    switch (shape.kind) {
    case ArgumentShape::Kind::Text:
        return "";
    case ArgumentShape::Kind::Day:
        return rpc::DateTime { 45000 };
    case ArgumentShape::Kind::Packet:
        break;
    }
    return rpc::EncodedPacket { "" };
}

// A value far longer than the argument's meaning allows: a mebibyte of "1" (a valid code character and
// status digit, so that only the length is wrong) for a text or a day, a packet one byte past its bound.
rpc::Variant overLong(const ArgumentShape& shape) {
    if (shape.kind == ArgumentShape::Kind::Packet)
        return rpc::EncodedPacket { std::string(shape.maxLength + 1, '\x90') };
    return std::string(1024 * 1024, '1');
}

class ArgumentBoundTest : public ProgramStoreTest {};

// Every argument of every method, in turn too long: the call is refused naming the argument, and the server
// holds no more than a few times the frame while it refuses (a status of a million digits once became
// filter entries, texts and a list of each).
TEST_P(ArgumentBoundTest, EveryArgumentTooLongIsRefusedWithinASmallMultipleOfItsFrame) {
    const auto settingsPath = m_folder / "host.conf";
    ServerProcess server({ "--db", m_store->location(), "--listen", "127.0.0.1:0", "--init-demo",
                           "--demo-size", "50", "--host-settings", settingsPath.string(), "--threads", "2",
                           "--store-workers", "2" });
    const std::string port =
        server.waitForLine(std::regex("servindo pqv31400\\.rdmPesqSatisf em 127\\.0\\.0\\.1:([0-9]+)"));
    ASSERT_FALSE(port.empty()) << server.output();
    rpc::Client client;
    startHostSession(client, port, settingsPath);

    for (const MethodShape& method : methodShapes()) {
        for (std::size_t index = 0; index < method.arguments.size(); ++index) {
            const ArgumentShape& shape = method.arguments[index];
            rpc::VariantArray arguments;
            for (const ArgumentShape& each : method.arguments)
                arguments.push_back(fitting(each));
            arguments[index] = overLong(shape);
            const std::size_t frameBytes = shape.kind == ArgumentShape::Kind::Packet
                                               ? shape.maxLength
                                               : arguments[index].toText().size();
            const std::string where = std::string(method.name) + " argument " + std::to_string(index + 1);

            const std::size_t before = memoryFigure(server.pid(), "VmRSS");
            resetPeak(server.pid());
            const rpc::Variant result = client.call(std::string(method.name), arguments);
            const std::size_t peak = memoryFigure(server.pid(), "VmHWM");

            ASSERT_EQ(result.toArray().size(), 3u) << where;
            EXPECT_FALSE(result.toArray()[0].toBool()) << where;
            EXPECT_THAT(result.toArray()[1].toText(),
                        HasSubstr("O argumento " + std::to_string(index + 1) + " (" +
                                  std::string(shape.label) + ") do método " + std::string(method.name)))
                << where;
            EXPECT_LE(peak, before + 6 * frameBytes + 16 * 1024 * 1024)
                << where << ": " << (peak - before) / 1024 << " KiB for a frame of " << frameBytes / 1024
                << " KiB";
        }
    }
    // The table describes every method the server object serves.
    CallLog log;
    EXPECT_EQ(RdmPesqSatisf(m_store->store(), log).methods().names().size(), methodShapes().size());
    EXPECT_EQ(server.stop(SIGTERM), 0);
}

PQV_INSTANTIATE_FOR_EVERY_STORE(ArgumentBoundTest);

} // namespace
} // namespace pqv::appserver::testing
