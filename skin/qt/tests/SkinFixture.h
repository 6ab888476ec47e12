#pragma once

#include "QtTestApplication.h"

#include "skin/qt/QtBackend.h"
#include "skin/qt/Skin.h"

#include "toolkit/ui/Application.h"
#include "toolkit/ui/Form.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pqv::skin::test {

// An application on the Qt backend with the skin drawing its forms, and a trace that handlers write.
class SkinFixture : public ::testing::Test {
protected:
    SkinFixture();
    ~SkinFixture() override;

    // The QApplication comes before everything else of the fixture.
    struct QtReady {
        QtReady() { qtApplication(); }
    } qtReady;
    QtBackend backend;
    ui::Application app { backend };
    Skin skin { app, backend };
    std::vector<std::string> trace;

    // Creates the form, shows it through the model and waits until its window is active.
    template <typename T>
    T& shownForm(std::string name) {
        T& form = app.createForm<T>(std::move(name));
        app.dispatch([&] { form.show(); });
        waitForWindow(form);
        return form;
    }
    void waitForWindow(ui::Form& form);
    QWidget* widgetOf(const ui::Control& control) const;
    // Runs `step` as soon as the next modal loop or message box is running.
    void whenModal(std::function<void(QWidget& modal)> step);
    // Lets pending events (layouts, deferred deletions) happen.
    static void settle();
};

} // namespace pqv::skin::test
