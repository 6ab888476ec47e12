// The screen module as the host uses it: loaded with dlopen, opened through its IniProc, on the headless
// backend, against a real application server.
#include "framework/Morvane.h"
#include "host/ModuleLoader.h"
#include "tests/support/ServerProcess.h"
#include "toolkit/ui/Application.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/HeadlessBackend.h"

#include <gtest/gtest.h>

using namespace pqv;

namespace {

// Members are built in the order they are declared, so the server is already serving when the
// constructor body publishes its address, and they are destroyed in reverse, the application first
// and the server last.
class ModuleEntry : public ::testing::Test {
protected:
    ModuleEntry() { useServerAt(server.port()); }

    // Replaces the whole host context. Only the port varies: the operator and secret stay those of
    // the fixture's server, so a test can point the screen elsewhere and back without restarting
    // anything.
    void useServerAt(std::uint16_t port) {
        framework::HostContext context;
        context.serverHost = "127.0.0.1";
        context.serverPort = port;
        context.operatorCode = server.operatorCode();
        context.operatorSecret = server.secret();
        context.branchCode = "0001";
        context.branchName = "Matriz";
        context.pictures[12] = "99.99.99;0; ";
        framework::Morvane::setContext(context);
    }

    // Goes through dispatch as a user's command would, so a failed opening ends up as a message in
    // the backend, which errors() reads, and does not throw into the test.
    void iniProc() {
        application.dispatch([this] { module.iniProc(); });
        application.processReleases();
    }
    ui::Form* surveyForm() const { return application.findComponent<ui::Form>("frmPesqSatisf"); }
    void closeSurveyForm() {
        application.dispatch([this] { surveyForm()->close(); });
        application.processReleases();
    }
    // The pointers lead to the messages the backend holds, so the tests ask again after each
    // opening instead of keeping a result.
    std::vector<const ui::RecordedMessage*> errors() const {
        std::vector<const ui::RecordedMessage*> result;
        for (const ui::RecordedMessage& message : backend.messages())
            if (message.kind == ui::MessageKind::Error)
                result.push_back(&message);
        return result;
    }

    testsupport::ServerProcess server;
    // The module outlives the application, whose forms run the module's code until they are destroyed.
    host::ModuleLoader module { host::ModuleLoader::defaultPath() };
    ui::HeadlessBackend backend;
    ui::Application application { backend };
};

} // namespace

TEST_F(ModuleEntry, SecondIniProcBringsTheOneFormBackInTheNormalState) {
    iniProc();
    ui::Form* form = surveyForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->caption(), "Pesquisa de Satisfação");
    // Minimized first, so that the Normal state below can only come from the second opening.
    form->setWindowState(ui::WindowState::Minimized);

    iniProc();
    EXPECT_EQ(surveyForm(), form);
    EXPECT_EQ(application.forms().size(), 1u);
    EXPECT_EQ(form->windowState(), ui::WindowState::Normal);
    EXPECT_EQ(backend.cursor(), ui::Cursor::Default);
    EXPECT_TRUE(errors().empty());
}

TEST_F(ModuleEntry, ReopeningAfterCloseCreatesAFormThatConnectsAgain) {
    iniProc();
    ASSERT_NE(surveyForm(), nullptr);
    closeSurveyForm();
    EXPECT_EQ(surveyForm(), nullptr);
    EXPECT_TRUE(application.forms().empty());

    // With the server gone, the new form's creation fails at its connection: it did try to connect.
    server.stop();
    iniProc();
    ASSERT_EQ(errors().size(), 1u);
    // stop() leaves the port number in place, so port() still names the address the form tried
    // after the server has ended.
    EXPECT_NE(errors().front()->text.find("127.0.0.1:" + std::to_string(server.port())), std::string::npos)
        << errors().front()->text;
    EXPECT_EQ(surveyForm(), nullptr);
}

TEST_F(ModuleEntry, UnreachableServerAtCreationLeavesNoFormAndTheNextOpeningTriesAgain) {
    const std::uint16_t nobody = testsupport::ServerProcess::unusedPort();
    useServerAt(nobody);
    iniProc();
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors().front()->text.find("127.0.0.1:" + std::to_string(nobody)), std::string::npos)
        << errors().front()->text;
    EXPECT_TRUE(application.forms().empty());
    EXPECT_EQ(backend.cursor(), ui::Cursor::Default);
    EXPECT_EQ(application.cursor(), ui::Cursor::Default);

    useServerAt(server.port());
    iniProc();
    ASSERT_NE(surveyForm(), nullptr);
    // The backend still holds the message of the first opening, so a count of one means that the
    // second added none.
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_EQ(backend.cursor(), ui::Cursor::Default);
}
