#pragma once

#include "toolkit/ui/HeadlessBackend.h"
#include "toolkit/ui/ScenarioScript.h"
#include "toolkit/ui/UserInput.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pqv::ui {

class Application;
class Component;
class Control;
class DBGrid;

// The outcome of a scenario: passed, or the line that failed with what was expected and what was seen.
struct ScenarioResult {
    bool passed = true;
    int line = 0;        // the failing line (0 when the script as a whole failed)
    std::string message; // "file:line: step\n  esperado: ...\n  visto: ..."
    int stepsRun = 0;
};

// Runs a scenario script on the application's forms, as the scripted user of the headless backend
// (docs/scenarios.md describes the language). Actions go through UserInput; a step that opens a
// modal form or a message box continues the script inside it.
//
// The host adds its own steps and expectations (opening the screen, the server calls expected) with
// addStep() and addExpectation(); their handlers read the line's words and call fail() when what they
// see is not what the line expects.
class ScenarioRunner : private ScriptedUser {
public:
    using Handler = std::function<void(ScenarioRunner& runner, const ScenarioLine& line)>;

    ScenarioRunner(Application& application, HeadlessBackend& backend);
    ~ScenarioRunner() override;

    // A step "KEYWORD ..." of the host's own.
    void addStep(std::string keyword, Handler handler);
    // An expectation "expect NAME ..." of the host's own.
    void addExpectation(std::string name, Handler handler);

    ScenarioResult run(const ScenarioScript& script);

    // For handlers: the component a script names ("name" or "form.name"); fails the line when absent.
    Component& component(const std::string& reference);
    template <typename T>
    T& find(const std::string& reference, const char* kind) {
        Component& c = component(reference);
        auto* typed = dynamic_cast<T*>(&c);
        if (!typed)
            fail(std::string(kind) + " " + reference, "um componente de outro tipo");
        return *typed;
    }
    // Ends the scenario at the current line.
    [[noreturn]] void fail(const std::string& expected, const std::string& seen);
    // Ends the scenario at the current line because the line itself is malformed.
    [[noreturn]] void malformed(const std::string& usage);
    Application& application() const { return m_application; }
    HeadlessBackend& backend() const { return m_backend; }
    UserInput& user() { return m_user; }

private:
    int answerMessage(const RecordedMessage& message) override;
    std::optional<SaveFileChoice> answerSaveFile(const RecordedSaveFile& dialog) override;
    void workInModal(Form& form) override;

    bool hasNext() const;
    // Inside a box or a dialog: runs the expect lines that come next and takes the line after them when it
    // is one of the answers (by keyword); null when another line, or the end, comes instead.
    const ScenarioLine* nextAnswer(std::initializer_list<std::string_view> answers);
    const ScenarioLine& peek() const;
    void runNext();
    void runAction(const ScenarioLine& line);
    void runExpectation(const ScenarioLine& line);
    bool runGridExpectation(const ScenarioLine& line);
    bool runNegativeExpectation(const ScenarioLine& line);
    bool shown(const std::string& reference);
    void beginAction(const ScenarioLine& line);
    void checkUnexpectedErrors();
    void requireWords(const ScenarioLine& line, std::size_t least, std::size_t most, const char* usage);
    int rowNumber(const std::string& word);
    int columnIndex(DBGrid& grid, const std::string& word);
    const RecordedMessage* messageToCheck();
    // The save dialog's expectations ("expect save-dialog", "expect filters"); false for other lines.
    bool runSaveDialogExpectation(const ScenarioLine& line);
    const RecordedSaveFile& saveDialogToCheck();

    Application& m_application;
    HeadlessBackend& m_backend;
    UserInput m_user;
    std::map<std::string, Handler> m_steps;
    std::map<std::string, Handler> m_expectations;

    const ScenarioScript* m_script = nullptr;
    std::size_t m_next = 0;
    const ScenarioLine* m_current = nullptr;
    const ScenarioLine* m_lastAction = nullptr;
    int m_stepsRun = 0;
    // Message boxes: where the last action's boxes start, which were expected, the one open now.
    std::size_t m_actionMessages = 0;
    std::vector<bool> m_expectedMessages;
    const RecordedMessage* m_openMessage = nullptr;
    std::size_t m_openMessageIndex = 0;
    // Save dialogs: where the last action's dialogs start, the one open now.
    std::size_t m_actionSaveDialogs = 0;
    const RecordedSaveFile* m_openSaveDialog = nullptr;
    // How often the busy animation had been shown when the last action started.
    int m_actionBusyShows = 0;
};

} // namespace pqv::ui
