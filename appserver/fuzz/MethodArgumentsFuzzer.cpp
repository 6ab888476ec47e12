// Calls the server object's methods over a real session with arguments made from the input: every method,
// its own count of arguments or one fewer or more, each argument a value of any kind, of any size up to
// 16 MiB from a few bytes of input (MethodArgumentsInput.h). The server runs as the program runs it, over a
// SQLite store holding the survey test world, and the client started its session with an operator's secret.
// Every call must be answered with its three columns, a refusal with a message of its own and never with
// the failure of an unexpected exception or of the database; and while it runs, the process's heap may grow
// by no more than a small multiple of the call's arguments. Anything else (a lost connection, a crash, a
// sanitizer report) is a finding. After a call that changed the store the world is made anew, so that each
// input meets the world as the fixture makes it and a finding replays on its own.
#include "MethodArgumentsInput.h"

#include "appserver/auth/SessionSecret.h"
#include "appserver/remote/CallLog.h"
#include "appserver/remote/RdmPesqSatisf.h"
#include "appserver/tests/support/SurveyFixture.h"
#include "appserver/tests/support/TestStore.h"

#include "rpc/Client.h"
#include "rpc/Server.h"

#include <sanitizer/allocator_interface.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using namespace pqv;
using namespace pqv::appserver;

namespace {

// The most heap held at once by every thread of the process, beyond what was held when the watch began,
// seen through the sanitizer allocator's hooks.
class ProcessHeapWatch {
public:
    ProcessHeapWatch() {
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(&allocated, &freed) != 0;
        (void)installed;
        s_live = 0;
        s_peak = 0;
        s_watching = true;
    }
    ~ProcessHeapWatch() { s_watching = false; }
    ProcessHeapWatch(const ProcessHeapWatch&) = delete;
    ProcessHeapWatch& operator=(const ProcessHeapWatch&) = delete;

    std::int64_t peak() const { return s_peak.load(); }

private:
    static void allocated(const volatile void*, std::size_t size) {
        if (s_watching) {
            const std::int64_t live = s_live += static_cast<std::int64_t>(size);
            std::int64_t peak = s_peak.load();
            while (live > peak && !s_peak.compare_exchange_weak(peak, live)) {
            }
        }
    }
    static void freed(const volatile void* pointer) {
        if (s_watching)
            s_live -= static_cast<std::int64_t>(__sanitizer_get_allocated_size(pointer));
    }

    static inline std::atomic<bool> s_watching { false };
    static inline std::atomic<std::int64_t> s_live { 0 };
    static inline std::atomic<std::int64_t> s_peak { 0 };
};

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "finding: %s\n", what);
        std::abort();
    }
}

// The server of the survey world and a client in a session with it.
struct World {
    const std::string secret = SessionSecret::generate();
    testing::TestStore store { testing::TestStore::Kind::Sqlite, 2 };
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> logStream { std::fopen("/dev/null", "w"), &std::fclose };
    CallLog log { logStream.get() };
    RdmPesqSatisf module { store.store(), log };
    std::unique_ptr<rpc::Server> server;
    rpc::Client client;

    World() {
        testing::SurveyFixture::load(store.store());
        store.store().saveOperator({ "FUZZ", "Fuzzer", SessionSecret::hash(secret) });
        rpc::ServerSettings settings;
        settings.objectName = RdmPesqSatisf::objectName;
        settings.threads = 1;
        settings.callThreads = 2;
        settings.sessionThreads = 1;
        server = std::make_unique<rpc::Server>(settings, module.methods());
        server->onAuthenticate = [this](const std::string& op, const std::string& given) {
            return module.authenticate(op, given);
        };
        server->start();
        client.connect("127.0.0.1", server->port());
        client.startSession(RdmPesqSatisf::objectName, "FUZZ", secret);
    }
    ~World() {
        client.close();
        server->stop();
    }
};

std::unique_ptr<World>& world() {
    static std::unique_ptr<World> instance = std::make_unique<World>();
    return instance;
}

// What a call may hold at once beyond the heap before it: its arguments copied a few times on the way (the
// client's frame, the server's frame and decoded value, the method's own copy), and a base.
std::int64_t heapAllowed(std::size_t payloadBytes) {
    return 32 * 1024 * 1024 + 8 * static_cast<std::int64_t>(payloadBytes);
}

bool writes(const std::string& method) {
    return method == "SetPesqSatisf" || method == "SetFecharPesq";
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    world();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto call = fuzz::readCall(std::string_view(reinterpret_cast<const char*>(data), size));
    World& w = *world();
    rpc::Variant result;
    std::int64_t peak = 0;
    {
        const ProcessHeapWatch watch;
        try {
            result = w.client.call(call.method, call.arguments);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "finding: the call of %s failed on the client: %s\n", call.method.c_str(),
                         error.what());
            std::abort();
        }
        peak = watch.peak();
    }
    if (peak > heapAllowed(call.payloadBytes)) {
        std::fprintf(stderr, "finding: %s held %lld bytes of heap for %zu bytes of arguments\n",
                     call.method.c_str(), static_cast<long long>(peak), call.payloadBytes);
        std::abort();
    }
    require(result.kind() == rpc::Variant::Kind::Array, "an answer that is not an array");
    const auto& columns = result.toArray();
    require(columns.size() == 3, "an answer without its three columns");
    require(columns[0].kind() == rpc::Variant::Kind::Boolean, "an answer whose success is not a Boolean");
    if (columns[0].toBool()) {
        if (writes(call.method))
            world() = std::make_unique<World>();
        return 0;
    }
    require(columns[1].kind() == rpc::Variant::Kind::Text && !columns[1].toText().empty(),
            "a refusal without its message");
    const std::string& message = columns[1].toText();
    if (message.starts_with("Falha no servidor de aplicação") ||
        message.starts_with("Falha no banco de dados")) {
        std::fprintf(stderr, "finding: %s answered %s\n", call.method.c_str(), message.c_str());
        std::abort();
    }
    return 0;
}
