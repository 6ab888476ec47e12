#pragma once

// The survey screen opened on the headless backend, its calls going through a recording server that
// answers what a test scripts and passes everything else on to a real application server with its demo
// data; the host's local database holds three branches (LocalBranches).
#include "data/ScreenTables.h"
#include "framework/Morvane.h"
#include "framework/Procurar.h"
#include "framework/SqliteDatabase.h"
#include "module/UnitState.h"
#include "rpc/PacketVariant.h"
#include "server/RecordingSurveyServer.h"
#include "server/RemoteSurveyServer.h"
#include "survey/CriaPesqSatisf.h"
#include "survey/SurveyServerFactory.h"
#include "survey/TfrmPesqSatisf.h"
#include "tests/support/LocalBranches.h"
#include "tests/support/ServerProcess.h"
#include "toolkit/data/DataSet.h"
#include "toolkit/ui/Application.h"
#include "toolkit/ui/CheckBox.h"
#include "toolkit/ui/HeadlessBackend.h"
#include "toolkit/ui/UserInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pqv::testsupport {

// A recording server in front of the real one reached over the form's connection.
class RecordingInFrontOfRemote : public server::RecordingSurveyServer {
public:
    explicit RecordingInFrontOfRemote(framework::TNetConnection& connection)
        : m_remote(connection) {
        forwardUnscriptedTo(m_remote);
    }

private:
    server::RemoteSurveyServer m_remote;
};

// One quote row of a scripted quote packet.
struct QuoteRow {
    std::string cdFilial;
    std::string nrOrcaEvento;
    std::string nmFantClie;
    std::string idStatusAudi;
};

// One indicator row of a scripted survey packet.
struct SurveyRow {
    std::string cdInspecao;
    std::string nmInspecao;
    std::string nmRespInspec;
};

inline data::Packet quotePacket(const std::vector<QuoteRow>& rows) {
    data::DataSet set;
    data::declareOrcaFields(set);
    set.createDataSet();
    for (const QuoteRow& row : rows) {
        set.append();
        set.fieldByName("CDFILIAL").setAsString(row.cdFilial);
        set.fieldByName("NRORCAEVENTO").setAsString(row.nrOrcaEvento);
        set.fieldByName("NRSEQORCAEVE").setAsString("01");
        set.fieldByName("DTEVENTO").setAsString("20261201");
        set.fieldByName("NMFANTCLIE").setAsString(row.nmFantClie);
        set.fieldByName("IDSTATUSAUDI").setAsString(row.idStatusAudi);
        set.post();
    }
    set.mergeChangeLog();
    return set.data();
}

inline data::Packet surveyPacket(const std::vector<SurveyRow>& rows) {
    data::DataSet set;
    data::declarePesqSatisfFields(set);
    set.createDataSet();
    for (const SurveyRow& row : rows) {
        set.append();
        set.fieldByName("CDINSPECAO").setAsString(row.cdInspecao);
        set.fieldByName("CDARVINSPEC").setAsString(row.cdInspecao);
        set.fieldByName("NMINSPECAO").setAsString(row.nmInspecao);
        set.fieldByName("NMRESPINSPEC").setAsString(row.nmRespInspec);
        set.post();
    }
    set.mergeChangeLog();
    return set.data();
}

inline data::Packet answerPacket(const std::vector<std::string>& answers) {
    data::DataSet set;
    data::declareRespostaFields(set);
    set.createDataSet();
    int code = 1;
    for (const std::string& answer : answers) {
        set.append();
        set.fieldByName("CDRESPINSPEC").setAsString(std::to_string(code++));
        set.fieldByName("NMRESPINSPEC").setAsString(answer);
        set.post();
    }
    set.mergeChangeLog();
    return set.data();
}

// The three-column answer of a server method that succeeded with this value.
inline rpc::Variant success(rpc::Variant value) {
    return rpc::Variant(rpc::VariantArray { true, "", std::move(value) });
}
inline rpc::Variant successWithPacket(const data::Packet& packet) {
    return success(rpc::PacketVariant::fromPacket(packet));
}
// GetOrca's value is an array whose element 0 is the packet.
inline rpc::Variant getOrcaAnswer(const data::Packet& packet) {
    return success(rpc::Variant(rpc::VariantArray { rpc::PacketVariant::fromPacket(packet) }));
}

class SurveyScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = new ServerProcess(40); }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }

    SurveyScreen() {
        setHostBranch("0001", "Matriz - São Paulo", false);
        module::surveyUnit() = {};
        module::filterUnit() = {};
        survey::setSurveyServerFactory([this](framework::TNetConnection& connection) {
            auto made = std::make_unique<RecordingInFrontOfRemote>(connection);
            recorder = made.get();
            return std::unique_ptr<server::SurveyServer>(std::move(made));
        });
    }
    ~SurveyScreen() override {
        if (module::surveyUnit().frmPesqSatisf) {
            survey::TfrmPesqSatisf* open = module::surveyUnit().frmPesqSatisf;
            application.dispatch([open] { open->close(); });
            application.processReleases();
        }
        survey::setSurveyServerFactory({});
        module::surveyUnit() = {};
        module::filterUnit() = {};
    }

    void setHostBranch(std::string code, std::string name, bool fixed) {
        framework::HostContext context;
        context.serverHost = "127.0.0.1";
        context.serverPort = s_server->port();
        context.operatorCode = s_server->operatorCode();
        context.operatorSecret = s_server->secret();
        context.branchCode = std::move(code);
        context.branchName = std::move(name);
        context.branchFixed = fixed;
        context.pictures[12] = "99.99.99;0; ";
        framework::Morvane::setContext(context);
    }

    // Opens the screen as the host does (creation, showing, activation).
    survey::TfrmPesqSatisf& open() {
        application.dispatch([] { survey::CriaPesqSatisf(); });
        form = module::surveyUnit().frmPesqSatisf;
        EXPECT_NE(form, nullptr);
        return *form;
    }

    // Runs code of the screen as one user action does, inside the application's dispatch.
    template <typename Function>
    void run(Function&& function) {
        application.dispatch(std::forward<Function>(function));
    }

    // The next filter dialog is confirmed (after the steps given) or cancelled by the user.
    void confirmFilterNext(std::function<void(ui::Form& dialog)> before = {}) {
        ++filterDialogsQueued;
        backend.queueModal([this, before](ui::Form& dialog) {
            --filterDialogsQueued;
            if (before)
                before(dialog);
            user.click(*dynamic_cast<ui::Control*>(dialog.findComponent("sbtConfirma")));
        });
    }
    void cancelFilterNext() {
        ++filterDialogsQueued;
        backend.queueModal([this](ui::Form& dialog) {
            --filterDialogsQueued;
            user.click(*dynamic_cast<ui::Control*>(dialog.findComponent("sbtCancel")));
        });
    }

    std::vector<std::string> methodsCalled() const {
        std::vector<std::string> methods;
        for (const server::RecordedCall& call : recorder->calls())
            methods.push_back(call.method);
        return methods;
    }

    std::vector<ui::RecordedMessage> errors() const {
        std::vector<ui::RecordedMessage> found;
        for (const ui::RecordedMessage& message : backend.messages()) {
            if (message.kind == ui::MessageKind::Error)
                found.push_back(message);
        }
        return found;
    }

    static ServerProcess* s_server;
    LocalBranches localBranches;
    framework::SqliteDatabase& localDatabase = localBranches.database;
    ui::HeadlessBackend backend;
    ui::Application application { backend };
    ui::UserInput user { application };
    server::RecordingSurveyServer* recorder = nullptr;
    survey::TfrmPesqSatisf* form = nullptr;
    // Filter dialogs queued by confirmFilterNext or cancelFilterNext that have not opened yet.
    int filterDialogsQueued = 0;
};

inline ServerProcess* SurveyScreen::s_server = nullptr;

} // namespace pqv::testsupport
