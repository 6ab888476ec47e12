/*
 * Loads a probe library with dlopen and checks that it shares the host's state in both directions.
 * The host sets the operator code and the probe reads it; the probe writes the flag and the host
 * reads it, then the other way round.
 */
#include "framework/Morvane.h"
#include "framework/Procurar.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace pqv::framework {
namespace {

// The host and a module loaded with dlopen must see one host context and one first-activation flag.
class SharedContext : public testing::Test {
protected:
    void SetUp() override {
        // RTLD_NOW resolves undefined functions at load, so a missing one fails here with the
        // dlerror text instead of at its first call.
        m_library = dlopen(PQV_SHARED_CONTEXT_PROBE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_library, nullptr) << dlerror();
    }
    void TearDown() override {
        if (m_library)
            dlclose(m_library);
    }
    template <typename F>
    F* symbol(const char* name) {
        void* address = dlsym(m_library, name);
        EXPECT_NE(address, nullptr) << name;
        return reinterpret_cast<F*>(address);
    }
    void* m_library = nullptr;
};

TEST_F(SharedContext, ModuleReadsTheContextTheHostSet) {
    HostContext context;
    context.operatorCode = "OPER01";
    Morvane::setContext(context);
    EXPECT_STREQ(symbol<const char*()>("probeOperador")(), "OPER01");

    // A second value shows that the module reads the current context, not a copy taken at load.
    context.operatorCode = "OPER02";
    Morvane::setContext(context);
    EXPECT_STREQ(symbol<const char*()>("probeOperador")(), "OPER02");
}

TEST_F(SharedContext, FirstActivationFlagIsOneFlag) {
    Procurar::boPrimVez = false;
    symbol<void(bool)>("probeSetPrimVez")(true);
    EXPECT_TRUE(Procurar::boPrimVez);
    Procurar::boPrimVez = false;
    EXPECT_FALSE(symbol<bool()>("probePrimVez")());
}

} // namespace
} // namespace pqv::framework
