#pragma once

// The survey results screen opened on the headless backend, its calls going through a recording server
// that answers what a test scripts and passes everything else on to a real application server with its
// demo data; the host's local database holds three branches (LocalBranches).
#include "filter/TfrmFiltroPesqSatisf.h"
#include "framework/Morvane.h"
#include "results/CriaResultPesq.h"
#include "results/ResultUnitState.h"
#include "results/TfrmResultPesq.h"
#include "server/RecordingSurveyServer.h"
#include "server/RemoteSurveyServer.h"
#include "tests/support/LocalBranches.h"
#include "tests/support/ServerHostContext.h"
#include "tests/support/ServerProcess.h"
#include "toolkit/ui/Application.h"
#include "toolkit/ui/HeadlessBackend.h"
#include "toolkit/ui/UserInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pqv::testsupport {

// A recording server over the form's own connection.
class RecordingOverRemote : public server::RecordingSurveyServer {
public:
    explicit RecordingOverRemote(framework::TNetConnection& connection)
        : m_remote(connection) {
        forwardUnscriptedTo(m_remote);
    }

private:
    server::RemoteSurveyServer m_remote;
};

class ResultScreen : public ::testing::Test {
protected:
    ResultScreen() {
        useServerInHostContext(server);
        results::resultUnit() = {};
        results::setResultServerFactory([this](framework::TNetConnection& connection) {
            auto made = std::make_unique<RecordingOverRemote>(connection);
            recorder = made.get();
            return made;
        });
    }
    ~ResultScreen() override {
        if (results::resultUnit().frmResultPesq != nullptr) {
            application.dispatch([] { results::resultUnit().frmResultPesq->close(); });
            application.processReleases();
        }
        results::setResultServerFactory({});
        results::resultUnit() = {};
    }

    // The host's current branch, its name and whether the host fixes it for the screen.
    void setHostBranch(std::string code, std::string name, bool fixed) {
        framework::HostContext context = framework::Morvane::context();
        context.branchCode = std::move(code);
        context.branchName = std::move(name);
        context.branchFixed = fixed;
        framework::Morvane::setContext(context);
    }

    // Opens the screen as the host does (creation, showing, first activation).
    results::TfrmResultPesq& open() {
        application.dispatch([] { results::CriaResultPesq(); });
        EXPECT_TRUE(results::resultUnit().boCriado);
        return *results::resultUnit().frmResultPesq;
    }

    // The next filter dialog is confirmed as it comes.
    void confirmFilterNext() {
        backend.queueModal([this](ui::Form& dialog) {
            user.click(static_cast<filter::TfrmFiltroPesqSatisf&>(dialog).sbtConfirma);
        });
    }

    // The filter command, the dialog confirmed as it comes.
    void filter(results::TfrmResultPesq& form) {
        confirmFilterNext();
        user.click(form.sbtFiltro);
        application.processReleases();
    }

    ServerProcess server;
    LocalBranches localBranches;
    ui::HeadlessBackend backend;
    ui::Application application { backend };
    ui::UserInput user { application };
    server::RecordingSurveyServer* recorder = nullptr;
};

} // namespace pqv::testsupport
