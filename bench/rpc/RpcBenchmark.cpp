// The round trip of a small remote call (the size of GetResposta: one text argument, a three-column result
// with a packet of a few answers) through the rpc server and client over loopback, and in the same run the
// reference: a plain blocking TCP ping-pong that sends and receives the same number of bytes per round.
// Then prints the figure:
//   <figure>: <value> <unit> vs <reference>: <value> <unit> = <ratio>
#include "rpc/Client.h"
#include "rpc/Frame.h"
#include "rpc/Message.h"
#include "rpc/MethodResult.h"
#include "rpc/PacketVariant.h"
#include "rpc/Server.h"
#include "toolkit/data/PacketBuilder.h"

#include "LoopbackPingPong.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace pqv::rpc;

namespace {

constexpr const char* ObjectName = "pqv31400.rdmPesqSatisf";

// The answer packet of one indicator: four allowed answers, as GetResposta returns them.
EncodedPacket answerPacket() {
    pqv::data::PacketBuilder builder({ { "CDRESPINSPEC", pqv::data::FieldType::Text, 5 },
                                       { "NMRESPINSPEC", pqv::data::FieldType::Text, 50 } });
    builder.appendRow({ "1", "Ótimo" })
        .appendRow({ "2", "Bom" })
        .appendRow({ "3", "Regular" })
        .appendRow({ "4", "Ruim" });
    return PacketVariant::fromPacket(builder.finish()).toPacket();
}

const VariantArray& callArguments() {
    static const VariantArray arguments { "0000000012" };
    return arguments;
}

struct RpcWorld {
    RpcWorld() {
        ServerSettings settings;
        settings.objectName = ObjectName;
        MethodRegistry methods;
        methods.add("GetResposta", [packet = answerPacket()](const Session&, const VariantArray&) {
            return MethodResult::success(packet);
        });
        server = std::make_unique<Server>(settings, methods);
        server->onAuthenticate = [](const std::string&, const std::string&) {
            return SessionVerdict::accept();
        };
        server->start();
        client.connect("127.0.0.1", server->port());
        client.startSession(ObjectName, "0042", "segredo");
    }

    std::unique_ptr<Server> server;
    Client client;
};

// The sizes of the frames of one call, as they travel.
std::size_t requestFrameBytes() {
    return Frame::encode(Message::call(1, "GetResposta", callArguments()).toVariant(), FrameLimits {}).size();
}

std::size_t answerFrameBytes() {
    return Frame::encode(Message::answer(1, MethodResult::success(answerPacket())).toVariant(),
                         FrameLimits {})
        .size();
}

void rpcCallRoundTrip(benchmark::State& state) {
    RpcWorld world;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.client.call("GetResposta", callArguments()));
    }
}

void tcpPingPong(benchmark::State& state) {
    pqv::bench::LoopbackPingPong pingPong(requestFrameBytes(), answerFrameBytes());
    for (auto _ : state) {
        pingPong.roundTrip();
    }
}

// Records the median real time of every benchmark (microseconds) while printing as usual.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                microseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> microseconds;
};

} // namespace

// Several short repetitions of each, run in random interleaved order, so that both see the same load of a
// busy machine; the figure compares their medians.
BENCHMARK(rpcCallRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(0.3)->Repetitions(7);
BENCHMARK(tcpPingPong)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(0.3)->Repetitions(7);

int main(int argc, char** argv) {
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    std::vector<char*> arguments { argv[0], interleave, aggregatesOnly };
    for (int k = 1; k < argc; ++k) {
        arguments.push_back(argv[k]);
    }
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) {
        return 1;
    }
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto& us = reporter.microseconds;
    std::printf("\n");
    if (us.count("rpcCallRoundTrip") && us.count("tcpPingPong")) {
        char figure[160];
        std::snprintf(figure, sizeof figure, "rpc call round trip (%zu-byte call, %zu-byte answer)",
                      requestFrameBytes(), answerFrameBytes());
        std::printf("%s: %.2f us vs plain TCP ping-pong of the same sizes: %.2f us = %.2f\n", figure,
                    us["rpcCallRoundTrip"], us["tcpPingPong"], us["rpcCallRoundTrip"] / us["tcpPingPong"]);
    }
    return 0;
}
