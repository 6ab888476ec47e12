/*
 * Turns a text script into steps and plays them against the running application from inside the Qt
 * event loop. parse checks the shape of each line before anything runs, while run looks components
 * up by name only when their step comes, since an earlier step may be what creates them. The steps
 * are driven by a function that queues its own next call before it acts, so the script carries on
 * inside the loop of a modal window that a step opened. A shared state holds the position, the
 * result and the wait for closing windows.
 */
#include "host/qt/ScreenshotScript.h"

#include "skin/qt/MessageDialog.h"
#include "skin/qt/QtBackend.h"
#include "skin/qt/Skin.h"
#include "skin/qt/Texts.h"

#include "toolkit/ui/Application.h"
#include "toolkit/ui/Control.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/Key.h"
#include "toolkit/ui/MenuItem.h"
#include "toolkit/ui/PageControl.h"
#include "toolkit/ui/TabSheet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

namespace pqv::host {

namespace {

// The carriage return counts as a blank, so scripts with Windows line ends parse the same. Text of
// blanks alone gives an empty string.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The first word of the text, and the rest after the blanks that follow it.
std::pair<std::string, std::string> firstWord(const std::string& text) {
    // Expects text without leading blanks, which would yield an empty first word. "type edtNome
    // Ana" gives "type" and "edtNome Ana"; a single word gives an empty rest, which parse reports
    // for the commands that need an argument.
    const auto space = text.find_first_of(" \t");
    if (space == std::string::npos)
        return { text, {} };
    return { text.substr(0, space), trimmed(text.substr(space)) };
}

// Lets layouts, moves and paints happen.
void settle(int milliseconds) {
    // Keeps turning until the time is over even when no event is pending, so that timers due
    // within it are served too. Those events can run arbitrary handlers, which matters to the
    // caller in run.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Where a step finds its component: the active form (the modal one while it is open), then every form.
ui::Component* findComponent(ui::Application& app, const std::string& name) {
    // The active form goes first because the same component name can occur on several forms. Null
    // means that no form has it.
    if (ui::Form* form = app.activeForm()) {
        if (ui::Component* found = form->findComponent(name))
            return found;
    }
    for (ui::Form* form : app.forms()) {
        if (ui::Component* found = form->findComponent(name))
            return found;
    }
    return nullptr;
}

} // namespace

ScreenshotScript ScreenshotScript::parse(const std::string& text) {
    ScreenshotScript script;
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    while (std::getline(lines, raw)) {
        // Blank and comment lines count as well, so the number in a message matches the line in
        // the script.
        ++number;
        const std::string line = trimmed(raw);
        if (line.empty() || line[0] == '#')
            continue;
        Step step;
        step.line = number;
        auto [command, rest] = firstWord(line);
        step.command = command;
        // Throws, so the checks below need no return after it and parsing stops at the first bad
        // line.
        auto fail = [&](const std::string& what) {
            throw ScreenshotScriptError("Linha " + std::to_string(number) + ": " + what);
        };
        if (command == "open" || command == "close") {
            if (!rest.empty())
                fail("\"" + command + "\" não tem argumentos.");
        } else if (command == "click" || command == "menu" || command == "page") {
            // The rest is already trimmed, so a space left in it means a second word.
            if (rest.empty() || rest.find(' ') != std::string::npos)
                fail("\"" + command + "\" espera o nome de um componente.");
            step.name = rest;
        } else if (command == "type") {
            // Only the first blank run separates: "type edtNome Ana Maria" types "Ana Maria" into
            // edtNome. Blanks at the ends of the text are lost to trimming.
            auto [name, typed] = firstWord(rest);
            if (name.empty() || typed.empty())
                fail("\"type\" espera o nome de um controle e o texto.");
            step.name = name;
            step.argument = typed;
        } else if (command == "key") {
            // Checked here so that run can dereference the parsed keystroke without testing it.
            if (!ui::parseKeyStroke(rest))
                fail("tecla desconhecida: \"" + rest + "\".");
            step.argument = rest;
        } else if (command == "answer") {
            if (rest.empty())
                fail("\"answer\" espera o texto de um botão.");
            step.argument = rest;
        } else if (command == "shot") {
            if (rest.empty())
                fail("\"shot\" espera o arquivo da imagem.");
            step.argument = rest;
        } else if (command == "print-to") {
            if (rest.empty())
                fail("\"print-to\" espera o arquivo PDF.");
            step.argument = rest;
        } else {
            fail("passo desconhecido: \"" + command + "\".");
        }
        script.m_steps.push_back(std::move(step));
    }
    return script;
}

ScreenshotScript ScreenshotScript::load(const std::string& path) {
    std::ifstream file(path);
    if (!file)
        throw ScreenshotScriptError("Não foi possível ler o roteiro de imagens " + path + ".");
    std::ostringstream text;
    text << file.rdbuf();
    return parse(text.str());
}

// Blocks until the script ends. The queued function holds this object, the skin and the window by
// pointer or reference, so they have to live until the call returns.
int ScreenshotScript::run(skin::Skin& skin, QWidget& mainWindow,
                          const std::function<void()>& openScreen) const {
    ui::Application& app = skin.application();
    ui::UserInput& input = skin.input();
    struct State {
        std::size_t next = 0;
        int result = 0;
        bool finished = false;
        int leaveLevel = 0; // after close/answer: go on once the event loop of that level has ended
        int waits = 0;
    };
    auto state = std::make_shared<State>();
    auto runNext = std::make_shared<std::function<void()>>();

    // Sets finished before leaving the loop, because the next step has usually been queued already
    // and must find the script stopped.
    auto fail = [state](const Step& step, const std::string& what) {
        std::fprintf(stderr, "Roteiro de imagens, linha %d: %s\n", step.line, what.c_str());
        state->result = 1;
        state->finished = true;
        QApplication::exit(1);
    };

    // One step after the other, each from the event loop: a step that opens a modal window blocks in its
    // loop, and the next step runs inside it.
    *runNext = [this, state, runNext, fail, &app, &input, &mainWindow, openScreen, &skin] {
        if (state->finished)
            return;
        // A closed window's loop ends at its next turn: the next step waits for that, also when a click or
        // a key closed the dialog through its modal result.
        const ui::Form* modal = app.modalForm();
        const bool dialogClosing = modal && modal->modalFinished();
        // Tries again every 20 ms without moving on in the script, at most 250 times, about 5
        // seconds; after that the step runs anyway. For example, a dialog closed at loop level 2
        // holds the script back until the level has dropped to 1.
        if (((state->leaveLevel > 0 && QThread::currentThread()->loopLevel() >= state->leaveLevel) ||
             dialogClosing) &&
            state->waits < 250) {
            ++state->waits;
            QTimer::singleShot(20, qApp, [runNext] {
                if (*runNext)
                    (*runNext)();
            });
            return;
        }
        state->leaveLevel = 0;
        state->waits = 0;
        if (state->next >= m_steps.size()) {
            state->finished = true;
            QApplication::exit(0);
            return;
        }
        // The position advances before the step acts, so a call made inside a modal loop that this
        // step opens takes the following step.
        const Step& step = m_steps[state->next++];
        // The wait comes before the next call is queued: settle processes events, and a call
        // queued earlier would start the next step in the middle of this one. Queuing still has to
        // precede the action, which may block in a modal loop.
        settle(150);
        QTimer::singleShot(0, qApp, [runNext] {
            if (*runNext)
                (*runNext)();
        });
        if (step.command == "open") {
            if (openScreen)
                app.dispatch(openScreen);
        } else if (step.command == "click") {
            // The cast gives null both for an unknown name and for a component that is not a
            // control, so one message serves both.
            auto* control = dynamic_cast<ui::Control*>(findComponent(app, step.name));
            if (!control)
                return fail(step, "não há controle \"" + step.name + "\".");
            input.click(*control);
        } else if (step.command == "type") {
            auto* control = dynamic_cast<ui::Control*>(findComponent(app, step.name));
            if (!control)
                return fail(step, "não há controle \"" + step.name + "\".");
            input.type(*control, step.argument);
        } else if (step.command == "key") {
            const ui::KeyStroke stroke = *ui::parseKeyStroke(step.argument);
            input.pressKey(stroke.key, stroke.shift);
        } else if (step.command == "page") {
            auto* page = dynamic_cast<ui::TabSheet*>(findComponent(app, step.name));
            // A page is selected through its parent, so a tab sheet outside a page control fails
            // like a missing one.
            auto* pages = page ? dynamic_cast<ui::PageControl*>(page->parent()) : nullptr;
            if (!pages)
                return fail(step, "não há página \"" + step.name + "\".");
            input.selectTab(*pages, *page);
        } else if (step.command == "menu") {
            auto* item = dynamic_cast<ui::MenuItem*>(findComponent(app, step.name));
            if (!item)
                return fail(step, "não há item de menu \"" + step.name + "\".");
            input.chooseMenu(*item);
        } else if (step.command == "shot") {
            // grab renders the widget itself, so the picture does not depend on what covers it on
            // the desktop.
            QWidget* window = QApplication::activeModalWidget();
            const QPixmap picture = (window ? window : &mainWindow)->grab();
            if (!picture.save(QString::fromStdString(step.argument), "PNG"))
                return fail(step, "não foi possível gravar " + step.argument + ".");
            std::printf("%s\n", step.argument.c_str());
        } else if (step.command == "print-to") {
            // The next print preview is written to the file instead of shown.
            skin.backend().printNextPreviewTo(step.argument);
        } else if (step.command == "answer") {
            auto* box = qobject_cast<skin::MessageDialog*>(QApplication::activeModalWidget());
            if (!box)
                return fail(step, "não há caixa de mensagem aberta.");
            for (QPushButton* button : box->buttons()) {
                if (skin::withoutAccelerator(skin::toUtf8(button->text())) ==
                    QString::fromStdString(step.argument)) {
                    button->click();
                    return;
                }
            }
            return fail(step, "a caixa de mensagem não tem o botão \"" + step.argument + "\".");
        } else if (step.command == "close") {
            QWidget* window = QApplication::activeModalWidget();
            if (!window)
                return fail(step, "não há janela modal aberta.");
            // The level is read before closing, while the modal loop is still running; the wait at
            // the top of the next call compares against it.
            state->leaveLevel = QThread::currentThread()->loopLevel();
            window->close();
        }
    };

    // The first step is queued instead of called directly, because QApplication::exit has no
    // effect before exec has started the loop.
    QTimer::singleShot(0, qApp, [runNext] {
        if (*runNext)
            (*runNext)();
    });
    if (!state->finished)
        QApplication::exec();
    // The runner refers to itself; a step still queued finds it empty.
    *runNext = nullptr;
    // Modal loops still open end with the main loop; what they show stays as it is.
    return state->result;
}

} // namespace pqv::host
