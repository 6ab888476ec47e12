#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

class QWidget;

namespace pqv::skin {
class Skin;
}

namespace pqv::host {

// A failed step of a screenshot script, with its line.
class ScreenshotScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The steps that bring the desktop to the windows to draw, one a line ("#" starts a comment):
//
//   open                  runs the main window's command that opens the screen
//   click NAME            clicks the control of that name on the active form
//   type NAME TEXT        focuses the control and types the rest of the line
//   key KEYSTROKE         presses a key on the focused control ("Tab", "Ctrl+L", "Alt+Down")
//   menu NAME             chooses the menu item of that name
//   page NAME             shows the page (tab sheet) of that name, as a click on its tab does
//   shot FILE             draws the active window (a modal one when open, else the main window) as PNG
//   close                 closes the active modal window with its close box
//   answer CAPTION        presses the button of the open message box with that caption ("Sim" for "&Sim")
//
// Every step is a user action through the skin, as a person at the keyboard makes it. A step that opens
// a modal window goes on inside it: the following steps act on that window until it closes.
class ScreenshotScript {
public:
    struct Step {
        int line = 0;
        std::string command;
        std::string name;
        std::string argument;
    };

    // Raises ScreenshotScriptError naming the line of a step it does not know.
    static ScreenshotScript parse(const std::string& text);
    static ScreenshotScript load(const std::string& path);

    const std::vector<Step>& steps() const { return m_steps; }

    // Runs the steps in the event loop and returns when they are done: 0, or 1 after printing the failed
    // step to standard error. `openScreen` is what "open" runs; `mainWindow` is drawn by "shot" when no
    // modal window is open.
    int run(skin::Skin& skin, QWidget& mainWindow, const std::function<void()>& openScreen) const;

private:
    std::vector<Step> m_steps;
};

} // namespace pqv::host
