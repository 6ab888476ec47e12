// The two screen modules in one host process, as the host's menu opens them: each loaded with dlopen and
// opened through its own IniProc, on the headless backend, against a real application server.
#include "framework/Morvane.h"
#include "host/ModuleLoader.h"
#include "tests/support/LocalBranches.h"
#include "tests/support/ServerHostContext.h"
#include "tests/support/ServerProcess.h"
#include "toolkit/ui/Application.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/HeadlessBackend.h"
#include "toolkit/ui/Label.h"

#include <gtest/gtest.h>

using namespace pqv;

namespace {

class BothModules : public ::testing::Test {
protected:
    BothModules() { testsupport::useServerInHostContext(server); }

    void open(const host::ModuleLoader& module) {
        application.dispatch([&module] { module.iniProc(); });
        application.processReleases();
    }
    ui::Form* form(const char* name) const { return application.findComponent<ui::Form>(name); }

    testsupport::ServerProcess server;
    // The results screen checks the host's branch against the local branch table before it asks.
    testsupport::LocalBranches localBranches;
    host::ModuleLoader survey { host::ModuleLoader::defaultPath() };
    host::ModuleLoader results { host::ModuleLoader::defaultPath().parent_path() / "libpqv31410.so" };
    ui::HeadlessBackend backend;
    ui::Application application { backend };
};

} // namespace

TEST_F(BothModules, EachIniProcOpensItsOwnScreenOnceAndBothLiveTogether) {
    open(survey);
    open(results);
    open(results);
    ASSERT_NE(form("frmPesqSatisf"), nullptr);
    ui::Form* shown = form("frmResultPesq");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->caption(), "Resultados da Pesquisa");
    EXPECT_EQ(application.forms().size(), 2u);
    // Opened, the results screen asked the server and shows its status counts.
    const auto* statuses = dynamic_cast<ui::Label*>(shown->findComponent("lblSituacoes"));
    ASSERT_NE(statuses, nullptr);
    EXPECT_EQ(statuses->caption().rfind("Orçamentos: ", 0), 0u) << statuses->caption();
    for (const ui::RecordedMessage& message : backend.messages())
        ADD_FAILURE() << message.text;

    // Closed, it opens again as a new form.
    application.dispatch([shown] { shown->close(); });
    application.processReleases();
    EXPECT_EQ(form("frmResultPesq"), nullptr);
    open(results);
    EXPECT_NE(form("frmResultPesq"), nullptr);
    EXPECT_NE(form("frmPesqSatisf"), nullptr);
}
