#pragma once

#include "appserver/tests/support/TestStore.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>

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

    std::unique_ptr<TestStore> m_store;
    std::filesystem::path m_folder;
};

} // namespace pqv::appserver::testing
