#pragma once

#include "appserver/remote/RdmPesqSatisf.h"
#include "appserver/setup/HostSettingsFile.h"
#include "appserver/tests/support/TestStore.h"

#include "rpc/Client.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace pqv::appserver::testing {

// The fixture of the tests that run the program as a process on a store of the parameter's kind: the
// store, and a temporary folder for the host's settings, both removed afterwards.
class ProgramStoreTest : public ::testing::TestWithParam<TestStore::Kind> {
protected:
    void SetUp() override {
        m_store = std::make_unique<TestStore>(GetParam(), 1);
        char pattern[] = "/tmp/pqv-program-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override {
        m_store.reset();
        std::filesystem::remove_all(m_folder);
    }

    // Connects the client to the program on the port and starts the session of the operator whose secret
    // the program wrote into the host's settings file.
    static void startHostSession(rpc::Client& client, const std::string& port,
                                 const std::filesystem::path& settingsPath) {
        const HostSettingsFile settings(settingsPath);
        client.connect("127.0.0.1", static_cast<std::uint16_t>(std::stoi(port)));
        client.startSession(RdmPesqSatisf::objectName,
                            settings.value(HostSettingsFile::operatorName).value_or(""),
                            settings.value(HostSettingsFile::secretName).value_or(""));
    }

    std::unique_ptr<TestStore> m_store;
    std::filesystem::path m_folder;
};

} // namespace pqv::appserver::testing
