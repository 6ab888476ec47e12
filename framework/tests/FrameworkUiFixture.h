#pragma once

#include "toolkit/ui/Application.h"
#include "toolkit/ui/HeadlessBackend.h"
#include "toolkit/ui/UserInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pqv::framework::test {

// An application on the headless backend and a user, for the framework's forms and dialogs.
class FrameworkUiFixture : public testing::Test {
protected:
    ui::HeadlessBackend backend;
    ui::Application app { backend };
    ui::UserInput user { app };

    std::vector<std::string> messageTexts() const {
        std::vector<std::string> texts;
        for (const auto& message : backend.messages())
            texts.push_back(message.text);
        return texts;
    }
};

} // namespace pqv::framework::test
