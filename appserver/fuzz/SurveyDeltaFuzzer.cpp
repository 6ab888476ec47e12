// Reads the input as the delta a client sends to SetPesqSatisf: the packet decoder, the reading of its
// rows into survey changes, and the method itself over a SQLite store holding the survey test world, with
// the session of operator "ANA". The decoder may only refuse with DataSetError, the reading with Refusal,
// and the method must answer its three columns, refusing bad input with a message and never with the
// failure of an unexpected exception. Anything else (another exception, a crash, a sanitizer report) is a
// finding. Each input meets the world as the fixture makes it.
#include "appserver/remote/CallLog.h"
#include "appserver/remote/RdmPesqSatisf.h"
#include "appserver/remote/SurveyPackets.h"
#include "appserver/store/Refusal.h"
#include "appserver/tests/support/SurveyFixture.h"
#include "appserver/tests/support/TestStore.h"

#include "rpc/EncodedPacket.h"
#include "toolkit/data/DataSetError.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

using namespace pqv;
using namespace pqv::appserver;

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

// The server object over a store with the survey world.
struct World {
    testing::TestStore store { testing::TestStore::Kind::Sqlite, 1 };
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> logStream { std::fopen("/dev/null", "w"), &std::fclose };
    CallLog log { logStream.get() };
    RdmPesqSatisf module { store.store(), log };
    rpc::MethodRegistry methods;
    const rpc::MethodRegistry::Method* setPesqSatisf { nullptr };
    rpc::Session session { RdmPesqSatisf::objectName, "ANA", "127.0.0.1:40000" };

    World() {
        testing::SurveyFixture::load(store.store());
        methods = module.methods();
        setPesqSatisf = methods.find("SetPesqSatisf");
        require(setPesqSatisf != nullptr);
    }
};

// The world every input meets: made anew after an input that changed it, so that each input meets the
// survey world as the fixture makes it and a finding replays on its own.
std::unique_ptr<World>& world() {
    static std::unique_ptr<World> instance = std::make_unique<World>(); // removes its store when the run ends
    return instance;
}

std::size_t modifiedRows(const data::Packet& delta) {
    std::size_t count = 0;
    for (std::size_t row = 0; row < delta.rowCount(); ++row)
        count += delta.status(row) == data::UpdateStatus::Modified ? 1 : 0;
    return count;
}

// The decoder and the reading of the changes on their own, with what they promise.
void checkReading(std::string_view bytes) {
    data::Packet delta;
    try {
        delta = data::Packet::decode(bytes);
    } catch (const data::DataSetError&) {
        return;
    }
    try {
        const auto changes = SurveyPackets::changes(delta);
        // Each row is one change, but a modification takes its original row and its modified row.
        require(changes.size() == delta.rowCount() - modifiedRows(delta));
    } catch (const Refusal&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    world();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkReading(bytes);

    World& w = *world();
    const rpc::Variant result = (*w.setPesqSatisf)(w.session, { rpc::EncodedPacket { std::string(bytes) } });
    const auto& columns = result.toArray();
    require(columns.size() == 3);
    if (columns[0].toBool()) {
        world() = std::make_unique<World>();
    } else {
        const std::string& message = columns[1].toText();
        require(!message.empty());
        if (message.starts_with("Falha no servidor de aplicação")) {
            std::fprintf(stderr, "unexpected failure: %s\n", message.c_str());
            std::abort();
        }
    }
    return 0;
}
