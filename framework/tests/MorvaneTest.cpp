/*
 * Checks that the static getters return what the host last set as context. The context is shared
 * by the whole process, so the test ends by setting an empty one.
 */
#include "framework/Morvane.h"

#include <gtest/gtest.h>

namespace pqv::framework {
namespace {

TEST(Morvane, ReadsWhatTheHostSet) {
    HostContext context;
    context.serverHost = "127.0.0.1";
    context.serverPort = 8211;
    context.operatorCode = "ADM";
    context.branchCode = "0001";
    context.branchName = "Matriz";
    context.branchFixed = true;
    // Only picture 12 is set; asking for number 3 gives empty text instead of an error.
    context.pictures[12] = "9.99.99;0;_";
    Morvane::setContext(context);

    EXPECT_EQ(Morvane::WebURL(), "127.0.0.1");
    EXPECT_EQ(Morvane::WebPort(), 8211);
    EXPECT_EQ(Morvane::Operador(), "ADM");
    EXPECT_EQ(Morvane::FiliProc(), "0001");
    EXPECT_EQ(Morvane::NomeFiliProc(), "Matriz");
    EXPECT_TRUE(Morvane::ModuFili());
    EXPECT_EQ(Morvane::DBPict(12), "9.99.99;0;_");
    EXPECT_EQ(Morvane::DBPict(3), "") << "a picture the host did not set is no mask";

    // A new context replaces the old one completely, so picture 12 is gone too.
    Morvane::setContext(HostContext {});
    EXPECT_EQ(Morvane::Operador(), "");
    EXPECT_FALSE(Morvane::ModuFili());
    EXPECT_EQ(Morvane::DBPict(12), "");
}

} // namespace
} // namespace pqv::framework
