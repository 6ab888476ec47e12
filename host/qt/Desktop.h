#pragma once

#include <functional>
#include <string>

namespace pqv::ui {
class Application;
}

namespace pqv::host {

struct DesktopOptions {
    // What the main window's "Pesquisa de Satisfação" command runs (the module's IniProc).
    std::function<void()> openScreen;
    // What the main window's "Resultados da Pesquisa" command runs (the results module's IniProc).
    std::function<void()> openResultsScreen;
    // Runs when the user quits, before the window closes (may be empty).
    std::function<void()> quit;
    // Opens the screen once the main window shows.
    bool openAtStart = false;
    // Opens the results screen once the main window shows (after the survey screen, when both are asked).
    bool openResultsAtStart = false;
    // When set, the desktop runs without waiting for a user: it shows the main window (opening the screen
    // when openAtStart is set), draws it into this PNG file and returns 0 (1 when the file could not be
    // written). A window that would wait for a user on the way (the error box of a screen that could not
    // open) is drawn instead, answered with its close box, and the return is 1. Use it with
    // QT_QPA_PLATFORM=offscreen where there is no display.
    std::string screenshotPath;
    // When set, the desktop runs this screenshot script (see ScreenshotScript) once the main window shows
    // and returns when it ends: 0, or 1 when a step failed. Use it with QT_QPA_PLATFORM=offscreen.
    std::string screenshotScript;
};

// Runs the desktop until the user quits: a QApplication (unless one exists), the Qt backend installed in
// the application for that time (the previous backend comes back on return), the skin that draws every
// form, and the main window. Returns the exit code of the event loop.
int runDesktop(int& argc, char** argv, ui::Application& application, const DesktopOptions& options);

} // namespace pqv::host
