#pragma once

#include "toolkit/ui/Application.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/HeadlessBackend.h"
#include "toolkit/ui/UserInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pqv::ui::test {

// An application on the headless backend, a user, and a trace that handlers write into.
class UiFixture : public ::testing::Test {
protected:
    HeadlessBackend backend;
    Application app { backend };
    UserInput user { app };
    std::vector<std::string> trace;

    // A shown form owned by the application.
    template <typename T = Form>
    T& shownForm(std::string name = "frmTeste") {
        T& form = app.createForm<T>(std::move(name));
        form.setCaption("Teste");
        app.dispatch([&] { form.show(); });
        return form;
    }

    // Handlers that write "<name>.<event>" into the trace.
    void traceFocus(Control& control) {
        control.onEnter = [this](Control& c) {
            trace.push_back(c.name() + ".enter");
        };
        control.onExit = [this](Control& c) {
            trace.push_back(c.name() + ".exit");
        };
    }

    std::vector<std::string> messageTexts() const {
        std::vector<std::string> texts;
        for (const auto& message : backend.messages())
            texts.push_back(message.text);
        return texts;
    }
};

} // namespace pqv::ui::test
