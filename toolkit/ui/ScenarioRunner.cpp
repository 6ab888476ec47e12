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
#include "toolkit/ui/TabSheet.h"

#include <cctype>
#include <exception>

namespace pqv::ui {

namespace {

// Thrown to end a scenario; not a std::exception, so that the application's dispatch lets it through.
struct ScenarioStop {
    int line;
    std::string message;
};

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}

std::string quotedList(const std::vector<std::string>& items) {
    if (items.empty())
        return "(nenhum)";
    std::string out;
    for (const auto& item : items)
        out += (out.empty() ? "" : " ") + quoted(item);
    return out;
}

std::string lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

const char* stateName(data::DataSetState state) {
    switch (state) {
    case data::DataSetState::Inactive:
        return "inactive";
    case data::DataSetState::Browse:
        return "browse";
    case data::DataSetState::Edit:
        return "edit";
    case data::DataSetState::Insert:
        return "insert";
    case data::DataSetState::CalcFields:
        return "calcfields";
    }
    return "?";
}

data::DataSource* dataSourceOf(Component& component) {
    if (auto* grid = dynamic_cast<DBGrid*>(&component))
        return grid->dataSource();
    if (auto* memo = dynamic_cast<DBMemo*>(&component))
        return memo->dataSource();
    if (auto* text = dynamic_cast<DBText*>(&component))
        return text->dataSource();
    if (auto* navigator = dynamic_cast<DBNavigator*>(&component))
        return navigator->dataSource();
    return nullptr;
}

} // namespace

ScenarioRunner::ScenarioRunner(Application& application, HeadlessBackend& backend)
    : m_application(application)
    , m_backend(backend)
    , m_user(application) {}

ScenarioRunner::~ScenarioRunner() = default;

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
    m_expectedMessages.assign(m_backend.messages().size(), true);
    m_openMessage = nullptr;

    ScenarioResult result;
    m_backend.setScriptedUser(this);
    try {
        while (hasNext())
            runNext();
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
    const ScenarioLine& line = m_script->lines()[m_next++];
    m_current = &line;
    ++m_stepsRun;
    const std::string keyword = lower(line.words[0]);
    try {
        if (keyword == "expect")
            runExpectation(line);
        else if (keyword == "answer" || keyword == "dismiss")
            fail("uma caixa de mensagem aberta para responder", "nenhuma caixa aberta");
        else
            runAction(line);
    } catch (const std::exception& error) {
        fail("o passo executado", std::string("o erro ") + quoted(error.what()));
    }
}

void ScenarioRunner::beginAction(const ScenarioLine& line) {
    checkUnexpectedErrors();
    m_lastAction = &line;
    m_actionMessages = m_backend.messages().size();
    m_expectedMessages.resize(m_actionMessages, true);
}

void ScenarioRunner::checkUnexpectedErrors() {
    const auto& messages = m_backend.messages();
    m_expectedMessages.resize(messages.size(), false);
    for (std::size_t i = m_actionMessages; i < messages.size(); ++i) {
        if (messages[i].kind == MessageKind::Error && !m_expectedMessages[i]) {
            m_expectedMessages[i] = true;
            if (m_lastAction)
                m_current = m_lastAction;
            fail("nenhuma mensagem de erro", "a mensagem de erro " + quoted(messages[i].text));
        }
    }
}

int ScenarioRunner::rowNumber(const std::string& word) {
    int value = 0;
    if (word.empty())
        malformed("um número de linha (1, 2, ...)");
    for (char c : word) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            malformed("um número de linha (1, 2, ...)");
        value = value * 10 + (c - '0');
        if (value > 100000000)
            malformed("um número de linha (1, 2, ...)");
    }
    if (value < 1)
        malformed("um número de linha a partir de 1");
    return value;
}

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
        m_user.selectCell(grid, row - 1, columnIndex(grid, w[3]));
    } else if (keyword == "pick") {
        if (w.size() != 3 && w.size() != 5)
            malformed("pick GRADE [LINHA COLUNA] \"opção\"");
        auto& grid = find<DBGrid>(w[1], "uma grade");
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
    const RecordedMessage* savedMessage = m_openMessage;
    const std::size_t savedIndex = m_openMessageIndex;
    m_openMessage = &message;
    m_openMessageIndex = m_backend.messages().size() - 1;
    m_expectedMessages.resize(m_backend.messages().size(), false);
    int answer = -1;
    while (true) {
        bool boxStep = false;
        if (hasNext()) {
            std::string keyword = lower(peek().words[0]);
            boxStep = keyword == "expect" || keyword == "answer" || keyword == "dismiss";
        }
        if (!boxStep) {
            if (message.buttons.size() == 1) {
                answer = 0;
                break;
            }
            if (hasNext())
                m_current = &peek();
            fail("uma resposta (answer) à caixa " + quoted(message.text) + " com os botões " +
                     quotedList(message.buttons),
                 hasNext() ? "outro passo" : "o fim do cenário");
        }
        const ScenarioLine& line = m_script->lines()[m_next++];
        m_current = &line;
        ++m_stepsRun;
        const std::string keyword = lower(line.words[0]);
        if (keyword == "expect") {
            try {
                runExpectation(line);
            } catch (const std::exception& error) {
                fail("a expectativa verificada", std::string("o erro ") + quoted(error.what()));
            }
            continue;
        }
        if (keyword == "dismiss") {
            requireWords(line, 1, 1, "dismiss");
            answer = -1;
            break;
        }
        requireWords(line, 2, 2, "answer \"botão\"");
        answer = HeadlessBackend::findButton(message.buttons, line.words[1]);
        if (answer < 0)
            fail("um botão " + quoted(line.words[1]), "os botões " + quotedList(message.buttons));
        break;
    }
    m_expectedMessages.resize(m_backend.messages().size(), false);
    m_openMessage = savedMessage;
    m_openMessageIndex = savedIndex;
    return answer;
}

void ScenarioRunner::workInModal(Form& form) {
    while (true) {
        bool closed = false;
        m_application.dispatch([&] { closed = form.finishModal(); });
        if (closed)
            return;
        if (!hasNext())
            fail("que o diálogo " + quoted(form.caption()) + " fosse fechado",
                 "o fim do cenário com ele aberto");
        runNext();
    }
}

const RecordedMessage* ScenarioRunner::messageToCheck() {
    const auto& messages = m_backend.messages();
    m_expectedMessages.resize(messages.size(), false);
    if (m_openMessage) {
        m_expectedMessages[m_openMessageIndex] = true;
        return &messages[m_openMessageIndex];
    }
    for (std::size_t i = m_actionMessages; i < messages.size(); ++i) {
        if (!m_expectedMessages[i]) {
            m_expectedMessages[i] = true;
            return &messages[i];
        }
    }
    return nullptr;
}

// --- Expectations -----------------------------------------------------------------------------------

void ScenarioRunner::runExpectation(const ScenarioLine& line) {
    const auto& w = line.words;
    if (w.size() < 2)
        malformed("expect O_QUE ...");
    const std::string what = lower(w[1]);
    if (auto custom = m_expectations.find(what); custom != m_expectations.end()) {
        custom->second(*this, line);
        return;
    }
    auto yesNo = [](bool value, const char* yes, const char* no) {
        return std::string(value ? yes : no);
    };

    if (what == "enabled" || what == "disabled") {
        requireWords(line, 3, 3, "expect enabled|disabled NOME");
        Component& c = component(w[2]);
        bool enabled = false;
        if (auto* item = dynamic_cast<MenuItem*>(&c))
            enabled = item->isEnabledInTree();
        else if (auto* control = dynamic_cast<Control*>(&c))
            enabled = control->isEnabledInTree();
        else
            fail("um controle ou item de menu " + w[2], "um componente de outro tipo");
        if (enabled != (what == "enabled"))
            fail(w[2] + " " + what, w[2] + " " + yesNo(enabled, "enabled", "disabled"));
    } else if (what == "visible" || what == "hidden") {
        requireWords(line, 3, 3, "expect visible|hidden NOME");
        Component& c = component(w[2]);
        bool visible = false;
        if (auto* item = dynamic_cast<MenuItem*>(&c))
            visible = item->visible();
        else if (auto* control = dynamic_cast<Control*>(&c))
            visible = control->isVisibleInTree();
        else
            fail("um controle ou item de menu " + w[2], "um componente de outro tipo");
        if (visible != (what == "visible"))
            fail(w[2] + " " + what, w[2] + " " + yesNo(visible, "visible", "hidden"));
    } else if (what == "checked" || what == "unchecked") {
        requireWords(line, 3, 3, "expect checked|unchecked NOME");
        Component& c = component(w[2]);
        bool checked = false;
        if (auto* item = dynamic_cast<MenuItem*>(&c))
            checked = item->checked();
        else if (auto* box = dynamic_cast<CheckBox*>(&c))
            checked = box->checked();
        else if (auto* radio = dynamic_cast<RadioButton*>(&c))
            checked = radio->checked();
        else
            fail("uma caixa de seleção, botão de opção ou item de menu " + w[2],
                 "um componente de outro tipo");
        if (checked != (what == "checked"))
            fail(w[2] + " " + what, w[2] + " " + yesNo(checked, "checked", "unchecked"));
    } else if (what == "text" || what == "caption" || what == "hint") {
        requireWords(line, 4, 4, "expect text|caption|hint NOME \"texto\"");
        Component& c = component(w[2]);
        std::string seen;
        if (auto* item = dynamic_cast<MenuItem*>(&c))
            seen = what == "hint" ? item->hint() : item->caption();
        else if (auto* control = dynamic_cast<Control*>(&c))
            seen = what == "text"      ? control->text()
                   : what == "caption" ? control->caption()
                                       : control->hint();
        else
            fail("um controle ou item de menu " + w[2], "um componente de outro tipo");
        if (seen != w[3])
            fail(what + " " + quoted(w[3]) + " em " + w[2], quoted(seen));
    } else if (what == "focus") {
        requireWords(line, 3, 3, "expect focus NOME");
        Control& control = find<Control>(w[2], "um controle");
        Form* form = m_application.activeForm();
        Control* focused = form ? form->activeControl() : nullptr;
        if (focused != &control)
            fail("o foco em " + w[2], focused ? "o foco em " + focused->name() : "nenhum controle com foco");
    } else if (what == "tab") {
        requireWords(line, 3, 4, "expect tab [PAGINAS] PAGINA");
        auto& sheet = find<TabSheet>(w.back(), "uma página");
        PageControl* pages =
            w.size() == 4 ? &find<PageControl>(w[2], "um controle de páginas") : sheet.pageControl();
        if (!pages)
            fail("a página " + w.back() + " num controle de páginas", "uma página solta");
        if (pages->activePage() != &sheet)
            fail("a página ativa " + w.back(), pages->activePage() ? pages->activePage()->name() : "nenhuma");
    } else if (what == "form") {
        requireWords(line, 3, 3, "expect form NOME");
        Form* form = m_application.activeForm();
        if (!form || !sameName(form->name(), w[2]))
            fail("o formulário ativo " + w[2], form ? form->name() : "nenhum");
    } else if (what == "rows") {
        requireWords(line, 4, 4, "expect rows GRADE N");
        auto& grid = find<DBGrid>(w[2], "uma grade");
        if (std::to_string(grid.rowCount()) != w[3])
            fail(w[3] + " linhas em " + w[2], std::to_string(grid.rowCount()));
    } else if (what == "row") {
        requireWords(line, 4, 4, "expect row GRADE N");
        auto& grid = find<DBGrid>(w[2], "uma grade");
        if (std::to_string(grid.currentRow() + 1) != w[3])
            fail("a linha atual " + w[3] + " em " + w[2], std::to_string(grid.currentRow() + 1));
    } else if (what == "column") {
        requireWords(line, 4, 4, "expect column GRADE COLUNA");
        auto& grid = find<DBGrid>(w[2], "uma grade");
        int index = columnIndex(grid, w[3]);
        if (grid.selectedIndex() != index) {
            std::string seen = std::to_string(grid.selectedIndex() + 1);
            if (grid.selectedIndex() >= 0 && grid.selectedIndex() < grid.columnCount())
                seen += " (" + grid.column(grid.selectedIndex()).fieldName() + ")";
            fail("a coluna selecionada " + w[3] + " em " + w[2], "a coluna " + seen);
        }
    } else if (what == "cell") {
        requireWords(line, 6, 6, "expect cell GRADE LINHA COLUNA \"texto\"");
        auto& grid = find<DBGrid>(w[2], "uma grade");
        int row = rowNumber(w[3]);
        if (row > grid.rowCount())
            fail("a linha " + w[3] + " em " + w[2], std::to_string(grid.rowCount()) + " linhas");
        std::string seen = grid.cellText(row - 1, columnIndex(grid, w[4]));
        if (seen != w[5])
            fail(quoted(w[5]) + " na linha " + w[3] + ", coluna " + w[4] + " de " + w[2], quoted(seen));
    } else if (what == "picklist") {
        requireWords(line, 3, 1000, "expect picklist GRADE [\"opção\" ...]");
        auto& grid = find<DBGrid>(w[2], "uma grade");
        std::vector<std::string> expected(w.begin() + 3, w.end());
        std::vector<std::string> seen;
        if (grid.selectedIndex() >= 0 && grid.selectedIndex() < grid.columnCount())
            seen = grid.column(grid.selectedIndex()).pickList();
        if (seen != expected)
            fail("as opções " + quotedList(expected), "as opções " + quotedList(seen));
    } else if (what == "state") {
        requireWords(line, 4, 4, "expect state NOME browse|edit|insert|inactive");
        Component& c = component(w[2]);
        data::DataSource* source = dataSourceOf(c);
        if (!source)
            fail("um controle ligado a dados " + w[2], "um controle sem fonte de dados");
        std::string seen = stateName(source->state());
        if (seen != lower(w[3]))
            fail("o estado " + w[3] + " dos dados de " + w[2], seen);
    } else if (what == "message") {
        requireWords(line, 4, 4, "expect message information|warning|error|confirmation \"texto\"");
        const RecordedMessage* message = messageToCheck();
        std::string expected = lower(w[2]) + " " + quoted(w[3]);
        if (!message)
            fail("a mensagem " + expected, "nenhuma mensagem");
        std::string seen = lower(messageKindName(message->kind)) + " " + quoted(message->text);
        if (seen != expected)
            fail("a mensagem " + expected, "a mensagem " + seen);
    } else if (what == "buttons") {
        requireWords(line, 3, 1000, "expect buttons \"botão\" ...");
        const RecordedMessage* message = m_openMessage ? m_openMessage
                                         : m_backend.messages().size() > m_actionMessages
                                             ? &m_backend.messages().back()
                                             : nullptr;
        std::vector<std::string> expected(w.begin() + 2, w.end());
        if (!message)
            fail("uma caixa com os botões " + quotedList(expected), "nenhuma mensagem");
        if (message->buttons != expected)
            fail("os botões " + quotedList(expected), "os botões " + quotedList(message->buttons));
    } else if (what == "no") {
        if (line.words.size() != 3 || lower(w[2]) != "message")
            malformed("expect no message");
        if (m_openMessage)
            fail("nenhuma mensagem", "a caixa aberta " + quoted(m_openMessage->text));
        const auto& messages = m_backend.messages();
        if (messages.size() > m_actionMessages)
            fail("nenhuma mensagem", "a mensagem " + quoted(messages[m_actionMessages].text));
    } else if (what == "cursor") {
        requireWords(line, 3, 3, "expect cursor default|hourglass");
        int cursor = m_application.cursor();
        std::string seen = cursor == Cursor::HourGlass ? "hourglass"
                           : cursor == Cursor::Default ? "default"
                                                       : std::to_string(cursor);
        if (seen != lower(w[2]))
            fail("o cursor " + w[2], seen);
    } else {
        malformed(
            "uma expectativa conhecida (enabled, disabled, visible, hidden, checked, unchecked, text, "
            "caption, "
            "hint, focus, tab, form, rows, row, column, cell, picklist, state, message, buttons, no message, "
            "cursor)");
    }
}

} // namespace pqv::ui
