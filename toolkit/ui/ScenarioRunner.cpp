/*
 * Plays a script line by line against the application and stops at the first line that does not
 * hold. run() drives runNext, which sends a line to an expectation or to runAction, and that acts
 * through UserInput. When an action opens a message box or a modal form, answerMessage or
 * workInModal is called back before the action returns and goes on reading the same script, so the
 * read position m_next is shared by all nesting levels. Failures travel up through those levels as
 * a ScenarioStop, which run() turns into the result.
 */
#include "toolkit/ui/ScenarioRunner.h"

#include "toolkit/data/DataSource.h"
#include "toolkit/ui/Application.h"
#include "toolkit/ui/CheckBox.h"
#include "toolkit/ui/CustomEdit.h"
#include "toolkit/ui/DBGrid.h"
#include "toolkit/ui/DBMemo.h"
#include "toolkit/ui/DBNavigator.h"
#include "toolkit/ui/DBText.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/Key.h"
#include "toolkit/ui/MenuItem.h"
#include "toolkit/ui/PageControl.h"
#include "toolkit/ui/RadioButton.h"
#include "toolkit/ui/ScenarioRunnerText.h"
#include "toolkit/ui/TabSheet.h"

#include <algorithm>
#include <cctype>
#include <exception>

namespace pqv::ui {

namespace {

// Thrown to end a scenario; not a std::exception, so that the application's dispatch lets it through.
struct ScenarioStop {
    // 0 when the scenario ended before a line became current.
    int line;
    std::string message;
};

} // namespace

using namespace scenario;

ScenarioRunner::ScenarioRunner(Application& application, HeadlessBackend& backend)
    : m_application(application)
    , m_backend(backend)
    , m_user(application) {}

ScenarioRunner::~ScenarioRunner() = default;

// Keywords are stored in lower case because runAction looks them up that way. Adding a keyword
// again replaces its handler. A host step wins over a built-in action of the same name, but
// "expect", "answer", "dismiss" and "save" are handled by runNext before the host's steps are
// looked at.
void ScenarioRunner::addStep(std::string keyword, Handler handler) {
    m_steps[lower(keyword)] = std::move(handler);
}

void ScenarioRunner::addExpectation(std::string name, Handler handler) {
    m_expectations[lower(name)] = std::move(handler);
}

ScenarioResult ScenarioRunner::run(const ScenarioScript& script) {
    m_script = &script;
    m_next = 0;
    m_current = nullptr;
    m_lastAction = nullptr;
    m_stepsRun = 0;
    m_actionMessages = m_backend.messages().size();
    // Boxes recorded before this run count as expected, so they cannot fail the new scenario.
    m_expectedMessages.assign(m_backend.messages().size(), true);
    m_openMessage = nullptr;
    m_openSaveDialog = nullptr;
    m_actionSaveDialogs = m_backend.saveFileDialogs().size();

    ScenarioResult result;
    m_backend.setScriptedUser(this);
    try {
        while (hasNext())
            runNext();
        // beginAction checks the errors of the action before it; the last action has no successor,
        // so its errors are checked here.
        checkUnexpectedErrors();
    } catch (const ScenarioStop& stop) {
        result.passed = false;
        result.line = stop.line;
        result.message = stop.message;
    }
    m_backend.setScriptedUser(nullptr);
    result.stepsRun = m_stepsRun;
    m_script = nullptr;
    return result;
}

void ScenarioRunner::fail(const std::string& expected, const std::string& seen) {
    std::string where = m_script ? m_script->fileName() : std::string("cenário");
    if (!m_current)
        throw ScenarioStop { 0, where + ": esperado: " + expected + "\n  visto: " + seen };
    throw ScenarioStop { m_current->number, where + ":" + std::to_string(m_current->number) + ": " +
                                                m_current->text + "\n  esperado: " + expected +
                                                "\n  visto: " + seen };
}

void ScenarioRunner::malformed(const std::string& usage) {
    fail(usage, "um passo escrito de outra forma");
}

bool ScenarioRunner::hasNext() const {
    return m_script && m_next < m_script->lines().size();
}

const ScenarioLine& ScenarioRunner::peek() const {
    return m_script->lines()[m_next];
}

void ScenarioRunner::requireWords(const ScenarioLine& line, std::size_t least, std::size_t most,
                                  const char* usage) {
    if (line.words.size() < least || line.words.size() > most)
        malformed(usage);
}

// A dotted reference is split at its first dot and looked up in that form alone. A bare name is
// searched in the modal form, then the active form, then the other forms, so when two forms hold a
// component of the same name, the one the user is working in is found. A form may come up twice in
// the list, which costs a second search but cannot change the outcome.
Component& ScenarioRunner::component(const std::string& reference) {
    auto dot = reference.find('.');
    if (dot != std::string::npos) {
        auto* form = m_application.findComponent<Form>(reference.substr(0, dot));
        if (!form)
            fail("um formulário " + reference.substr(0, dot), "nenhum formulário com esse nome");
        if (Component* c = form->findComponent(reference.substr(dot + 1)))
            return *c;
        fail("um componente " + reference, "nenhum componente com esse nome");
    }
    std::vector<Form*> order;
    if (Form* modal = m_application.modalForm())
        order.push_back(modal);
    if (Form* active = m_application.activeForm())
        order.push_back(active);
    for (Form* form : m_application.forms())
        order.push_back(form);
    for (Form* form : order) {
        if (sameName(form->name(), reference))
            return *form;
        if (Component* c = form->findComponent(reference))
            return *c;
    }
    fail("um componente " + reference, "nenhum componente com esse nome nos formulários abertos");
}

void ScenarioRunner::runNext() {
    // The position moves on before the step runs, because the step may open a box or a modal form
    // that reads the following lines itself.
    const ScenarioLine& line = m_script->lines()[m_next++];
    m_current = &line;
    ++m_stepsRun;
    const std::string keyword = lower(line.words[0]);
    try {
        // Answers belong to an open box or dialog and are consumed by nextAnswer. One that arrives
        // here has nothing to answer, so it fails the scenario.
        if (keyword == "expect")
            runExpectation(line);
        else if (keyword == "answer" || keyword == "dismiss")
            fail("uma caixa de mensagem aberta para responder", "nenhuma caixa aberta");
        else if (keyword == "save")
            fail("um diálogo de salvar arquivo aberto", "nenhum diálogo aberto");
        else
            runAction(line);
    } catch (const std::exception& error) {
        // Reached for standard exceptions. A ScenarioStop passes this handler, so a failure
        // already worded by fail() is not wrapped a second time.
        fail("o passo executado", std::string("o erro ") + quoted(error.what()));
    }
}

// Settles the previous action's errors first, then moves the marks to the current counts, so that
// later expectations look at what this action causes. Doing it the other way round would drop
// unexpected errors unseen.
void ScenarioRunner::beginAction(const ScenarioLine& line) {
    checkUnexpectedErrors();
    m_lastAction = &line;
    m_actionMessages = m_backend.messages().size();
    m_actionBusyShows = m_backend.busyAnimationShows();
    m_actionSaveDialogs = m_backend.saveFileDialogs().size();
    m_expectedMessages.resize(m_actionMessages, true);
}

void ScenarioRunner::checkUnexpectedErrors() {
    const auto& messages = m_backend.messages();
    // Boxes recorded since the last resize enter as not yet expected. Error boxes alone make the
    // check fail; an information or warning box that no line mentions is let through.
    m_expectedMessages.resize(messages.size(), false);
    for (std::size_t i = m_actionMessages; i < messages.size(); ++i) {
        if (messages[i].kind == MessageKind::Error && !m_expectedMessages[i]) {
            m_expectedMessages[i] = true;
            // The failure is reported at the action that caused the error, not at the later line
            // where it was noticed.
            if (m_lastAction)
                m_current = m_lastAction;
            fail("nenhuma mensagem de erro", "a mensagem de erro " + quoted(messages[i].text));
        }
    }
}

// Accepts digits alone and returns the number as written, starting from 1; callers subtract 1 for
// the grid.
int ScenarioRunner::rowNumber(const std::string& word) {
    int value = 0;
    if (word.empty())
        malformed("um número de linha (1, 2, ...)");
    for (char c : word) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            malformed("um número de linha (1, 2, ...)");
        value = value * 10 + (c - '0');
        // Checked after each digit, which keeps the sum within int: the largest value that can go
        // on is 100000000, and one more digit makes at most 1000000009.
        if (value > 100000000)
            malformed("um número de linha (1, 2, ...)");
    }
    if (value < 1)
        malformed("um número de linha a partir de 1");
    return value;
}

// A word made of digits is a position counted from 1, so "2" gives index 1 and a column titled "2"
// cannot be reached by that title. Other words are tried as a field name first and as an exact
// title after that.
int ScenarioRunner::columnIndex(DBGrid& grid, const std::string& word) {
    bool numeric = !word.empty();
    for (char c : word)
        numeric = numeric && std::isdigit(static_cast<unsigned char>(c));
    if (numeric) {
        int index = std::stoi(word) - 1;
        if (index < 0 || index >= grid.columnCount())
            fail("a coluna " + word + " em " + grid.name(), std::to_string(grid.columnCount()) + " colunas");
        return index;
    }
    int index = grid.columnOfField(word);
    if (index >= 0)
        return index;
    for (int i = 0; i < grid.columnCount(); ++i) {
        if (grid.column(i).title() == word)
            return i;
    }
    fail("uma coluna " + quoted(word) + " em " + grid.name(), "nenhuma coluna com esse campo ou título");
}

// --- Actions ----------------------------------------------------------------------------------------

void ScenarioRunner::runAction(const ScenarioLine& line) {
    const std::string keyword = lower(line.words[0]);
    const auto& w = line.words;
    // Comes before the host's steps are looked up, so that they too start with fresh marks for
    // messages and dialogs.
    beginAction(line);
    if (auto custom = m_steps.find(keyword); custom != m_steps.end()) {
        custom->second(*this, line);
        return;
    }
    if (keyword == "click") {
        requireWords(line, 2, 2, "click NOME");
        Component& c = component(w[1]);
        if (auto* item = dynamic_cast<MenuItem*>(&c))
            m_user.chooseMenu(*item);
        else if (auto* control = dynamic_cast<Control*>(&c))
            m_user.click(*control);
        else
            fail("um controle ou item de menu " + w[1], "um componente de outro tipo");
    } else if (keyword == "focus") {
        requireWords(line, 2, 2, "focus NOME");
        m_user.focus(find<Control>(w[1], "um controle"));
    } else if (keyword == "type") {
        requireWords(line, 2, 3, "type [NOME] \"texto\"");
        if (w.size() == 3)
            m_user.type(find<Control>(w[1], "um controle"), w[2]);
        else
            m_user.typeText(w[1]);
    } else if (keyword == "clear") {
        requireWords(line, 2, 2, "clear NOME");
        auto& edit = find<CustomEdit>(w[1], "uma caixa de texto");
        m_user.focus(edit);
        // The focus may not have moved here. Delete is sent without naming a control, so it is
        // held back unless this edit has the focus.
        if (edit.focused()) {
            edit.selectAll();
            m_user.pressKey(Key::Delete);
        }
    } else if (keyword == "key") {
        requireWords(line, 2, 3, "key [NOME] TECLA (Down, Ctrl+L, Shift+Tab...)");
        auto stroke = parseKeyStroke(w.back());
        if (!stroke)
            malformed("uma tecla como Down, Tab, Enter, Ctrl+L, Shift+Tab, F9");
        if (w.size() == 3)
            m_user.pressKey(find<Control>(w[1], "um controle"), stroke->key, stroke->shift);
        else
            m_user.pressKey(stroke->key, stroke->shift);
    } else if (keyword == "menu") {
        requireWords(line, 2, 2, "menu NOME");
        m_user.chooseMenu(find<MenuItem>(w[1], "um item de menu"));
    } else if (keyword == "tab") {
        requireWords(line, 2, 3, "tab [PAGINAS] PAGINA");
        auto& sheet = find<TabSheet>(w.back(), "uma página");
        // With two words the sheet's own page control is used; with three, the named one must be
        // the sheet's parent.
        PageControl* pages =
            w.size() == 3 ? &find<PageControl>(w[1], "um controle de páginas") : sheet.pageControl();
        if (!pages || sheet.pageControl() != pages)
            fail("a página " + w.back() + " em " + w[1], "uma página de outro controle");
        m_user.selectTab(*pages, sheet);
    } else if (keyword == "cell") {
        requireWords(line, 4, 4, "cell GRADE LINHA COLUNA");
        auto& grid = find<DBGrid>(w[1], "uma grade");
        int row = rowNumber(w[2]);
        if (row > grid.rowCount())
            fail("a linha " + w[2] + " em " + grid.name(), std::to_string(grid.rowCount()) + " linhas");
        // Script rows start at 1 and grid rows at 0: "cell Grade 3 Nome" selects row 2.
        m_user.selectCell(grid, row - 1, columnIndex(grid, w[3]));
    } else if (keyword == "pick") {
        if (w.size() != 3 && w.size() != 5)
            malformed("pick GRADE [LINHA COLUNA] \"opção\"");
        auto& grid = find<DBGrid>(w[1], "uma grade");
        // The five-word form first moves to the cell; the three-word form works on the current
        // one. The option is checked against the column's list before it is chosen, so that a
        // wrong option fails with the list of those available.
        if (w.size() == 5) {
            int row = rowNumber(w[2]);
            if (row > grid.rowCount())
                fail("a linha " + w[2] + " em " + grid.name(), std::to_string(grid.rowCount()) + " linhas");
            m_user.selectCell(grid, row - 1, columnIndex(grid, w[3]));
        }
        const std::string& item = w.back();
        if (!grid.showsPickList())
            fail("uma lista de opções na célula atual de " + grid.name(), "uma célula sem lista de opções");
        const auto& items = grid.column(grid.selectedIndex()).pickList();
        if (std::find(items.begin(), items.end(), item) == items.end())
            fail("a opção " + quoted(item), "as opções " + quotedList(items));
        m_user.choosePickItem(grid, item);
    } else if (keyword == "navigate") {
        requireWords(line, 3, 3, "navigate NAVEGADOR BOTAO (First, Prior, Next, Last...)");
        auto& navigator = find<DBNavigator>(w[1], "um navegador");
        NavigateButton button {};
        if (!navigateButtonFromName(w[2], button))
            malformed("um botão First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel ou Refresh");
        m_user.clickNavigator(navigator, button);
    } else if (keyword == "close") {
        requireWords(line, 1, 2, "close [FORMULARIO]");
        Form* form = w.size() == 2 ? &find<Form>(w[1], "um formulário") : m_application.activeForm();
        if (!form)
            fail("um formulário ativo", "nenhum");
        m_user.closeForm(*form);
    } else {
        malformed(
            "um passo conhecido (click, focus, type, clear, key, menu, tab, cell, pick, navigate, close, "
            "expect, answer, dismiss)");
    }
}

// --- Message boxes and modal forms ------------------------------------------------------------------

int ScenarioRunner::answerMessage(const RecordedMessage& message) {
    // Kept and put back at the end, so that a box opened while another waits does not lose the
    // outer one for later expectations.
    const RecordedMessage* savedMessage = m_openMessage;
    const std::size_t savedIndex = m_openMessageIndex;
    m_openMessage = &message;
    // The open box is taken to be the newest one recorded, hence the last index.
    m_openMessageIndex = m_backend.messages().size() - 1;
    m_expectedMessages.resize(m_backend.messages().size(), false);
    // Stays -1 for "dismiss", the answer for a box closed without a choice.
    int answer = -1;
    if (const ScenarioLine* line = nextAnswer({ "answer", "dismiss" })) {
        if (lower(line->words[0]) == "dismiss") {
            requireWords(*line, 1, 1, "dismiss");
        } else {
            requireWords(*line, 2, 2, "answer \"botão\"");
            answer = HeadlessBackend::findButton(message.buttons, line->words[1]);
            if (answer < 0)
                fail("um botão " + quoted(line->words[1]), "os botões " + quotedList(message.buttons));
        }
    } else if (message.buttons.size() == 1) {
        // A box with one button needs no answer line: it is answered with index 0, and the next
        // step stays unread for whoever runs it afterwards.
        answer = 0;
    } else {
        // Points the failure at the line that stands where the answer should be. At the end of the
        // script the last line run stays the current one.
        if (hasNext())
            m_current = &peek();
        fail("uma resposta (answer) à caixa " + quoted(message.text) + " com os botões " +
                 quotedList(message.buttons),
             hasNext() ? "outro passo" : "o fim do cenário");
    }
    m_expectedMessages.resize(m_backend.messages().size(), false);
    m_openMessage = savedMessage;
    m_openMessageIndex = savedIndex;
    return answer;
}

const ScenarioLine* ScenarioRunner::nextAnswer(std::initializer_list<std::string_view> answers) {
    while (hasNext()) {
        const std::string keyword = lower(peek().words[0]);
        const bool isAnswer = std::find(answers.begin(), answers.end(), keyword) != answers.end();
        // A line of another kind is left unread, because m_next has not moved yet; the caller
        // decides what its absence means.
        if (keyword != "expect" && !isAnswer)
            return nullptr;
        const ScenarioLine& line = m_script->lines()[m_next++];
        m_current = &line;
        ++m_stepsRun;
        if (isAnswer)
            return &line;
        try {
            runExpectation(line);
        } catch (const std::exception& error) {
            // Expectations read inside a box do not pass through runNext, so standard exceptions
            // are turned into a failure of their own line here.
            fail("a expectativa verificada", std::string("o erro ") + quoted(error.what()));
        }
    }
    return nullptr;
}

void ScenarioRunner::workInModal(Form& form) {
    while (true) {
        bool closed = false;
        // Asked before each step, the first included, so a form that is already finished takes no
        // line from the script. The call goes through dispatch like the application's other work,
        // which lets a ScenarioStop through.
        m_application.dispatch([&] { closed = form.finishModal(); });
        if (closed)
            return;
        if (!hasNext())
            fail("que o diálogo " + quoted(form.caption()) + " fosse fechado",
                 "o fim do cenário com ele aberto");
        // May come back to this function for a form opened from this one; the inner loop then
        // reads lines until its form closes.
        runNext();
    }
}

const RecordedMessage* ScenarioRunner::messageToCheck() {
    const auto& messages = m_backend.messages();
    m_expectedMessages.resize(messages.size(), false);
    // While a box is open, each expectation looks at that same box, so several lines can check it.
    // Marking it as expected also keeps an error box from failing the scenario later.
    if (m_openMessage) {
        m_expectedMessages[m_openMessageIndex] = true;
        return &messages[m_openMessageIndex];
    }
    // With no box open, each call takes the next box of the last action that no line has claimed:
    // after an action that showed two boxes, the first expectation gets the first and the next
    // gets the second. Null means that none is left.
    for (std::size_t i = m_actionMessages; i < messages.size(); ++i) {
        if (!m_expectedMessages[i]) {
            m_expectedMessages[i] = true;
            return &messages[i];
        }
    }
    return nullptr;
}

} // namespace pqv::ui
