/*
 * Checks the `expect` lines of a scenario: the second word picks a property, which is read from a
 * live component, a form, the application or the backend's records and compared with the rest of
 * the line. runExpectation tries registered handlers first, then the save-dialog checks, then its
 * own chain, where the grid and negative helpers also get their turn. malformed reports a line of
 * the wrong shape and fail a value that differs; the code after both relies on their not
 * returning. Message and busy checks compare backend totals with the m_action counts, so that
 * whatever was recorded before those counts is left out.
 */
#include "toolkit/ui/ScenarioRunner.h"

#include "toolkit/data/DataSource.h"
#include "toolkit/ui/Application.h"
#include "toolkit/ui/CheckBox.h"
#include "toolkit/ui/DBGrid.h"
#include "toolkit/ui/DBMemo.h"
#include "toolkit/ui/DBNavigator.h"
#include "toolkit/ui/DBText.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/MenuItem.h"
#include "toolkit/ui/PageControl.h"
#include "toolkit/ui/RadioButton.h"
#include "toolkit/ui/ScenarioRunnerText.h"
#include "toolkit/ui/TabSheet.h"

namespace pqv::ui {

namespace scenario {

// Null has two meanings here: the component is none of the four types, or it is one of them and
// its own source is null. `expect state` reports both the same way. Another data-bound type has to
// be added here before that expectation can accept it.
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

} // namespace scenario

using namespace scenario;

// --- Expectations -----------------------------------------------------------------------------------

void ScenarioRunner::runExpectation(const ScenarioLine& line) {
    const auto& w = line.words;
    // w[0] is the `expect` word itself. The helpers called further down read w[1] without checking
    // the size, so this test has to come before them.
    if (w.size() < 2)
        malformed("expect O_QUE ...");
    const std::string what = lower(w[1]);
    // Registered handlers win over the built-in names: one stored under "enabled" would replace
    // the check below. The lookup uses the lowered word, while the handler receives the line as
    // written and must validate its own words.
    if (auto custom = m_expectations.find(what); custom != m_expectations.end()) {
        custom->second(*this, line);
        return;
    }
    // True means that the line was a save-dialog expectation and has passed. False means that it
    // is of another kind, and the chain below goes on.
    if (runSaveDialogExpectation(line))
        return;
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
        // One branch serves both words by comparing two booleans. For `expect disabled X` with X
        // enabled, enabled is true and the right side is false, so they differ and the failure
        // shows "X disabled" against "X enabled". The visible and checked pairs work the same way.
        if (enabled != (what == "enabled"))
            fail(w[2] + " " + what, w[2] + " " + yesNo(enabled, "enabled", "disabled"));
    } else if (what == "visible" || what == "hidden") {
        requireWords(line, 3, 3, "expect visible|hidden NOME");
        const bool visible = shown(w[2]);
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
        // For a menu item `text` and `caption` both read the caption; only a control tells the two
        // apart.
        if (auto* item = dynamic_cast<MenuItem*>(&c))
            seen = what == "hint" ? item->hint() : item->caption();
        else if (auto* control = dynamic_cast<Control*>(&c))
            seen = what == "text"      ? control->text()
                   : what == "caption" ? control->caption()
                                       : control->hint();
        else
            fail("um controle ou item de menu " + w[2], "um componente de outro tipo");
        // The comparison is exact, including case and spaces, because w[3] is used as written and
        // not lowered.
        if (seen != w[3])
            fail(what + " " + quoted(w[3]) + " em " + w[2], quoted(seen));
    } else if (what == "focus") {
        requireWords(line, 3, 3, "expect focus NOME");
        Control& control = find<Control>(w[2], "um controle");
        Form* form = m_application.activeForm();
        // Only the active form is asked. A control that is the active one of some other form fails
        // here, and with no active form focused stays null and fails too.
        Control* focused = form ? form->activeControl() : nullptr;
        if (focused != &control)
            fail("o foco em " + w[2], focused ? "o foco em " + focused->name() : "nenhum controle com foco");
    } else if (what == "tab") {
        requireWords(line, 3, 4, "expect tab [PAGINAS] PAGINA");
        auto& sheet = find<TabSheet>(w.back(), "uma página");
        // The page is the last word in both forms of the line. With three words its own page
        // control is used; with four the named one is, so a page that belongs elsewhere fails
        // because it cannot be that control's active page.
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
        // Numbers are compared as text, so the script must write them in plain decimal: with 3
        // rows, "3" passes and "03" fails.
        if (std::to_string(grid.rowCount()) != w[3])
            fail(w[3] + " linhas em " + w[2], std::to_string(grid.rowCount()));
    } else if (what == "row") {
        requireWords(line, 4, 4, "expect row GRADE N");
        auto& grid = find<DBGrid>(w[2], "uma grade");
        // currentRow() counts from 0 and scripts count from 1: index 0 is row "1", and an index of
        // -1 would show as "0".
        if (std::to_string(grid.currentRow() + 1) != w[3])
            fail("a linha atual " + w[3] + " em " + w[2], std::to_string(grid.currentRow() + 1));
    } else if (what == "column") {
        requireWords(line, 4, 4, "expect column GRADE COLUNA");
        auto& grid = find<DBGrid>(w[2], "uma grade");
        int index = columnIndex(grid, w[3]);
        // Both indexes count from 0 here; 1 is added only for the message. With index 2 selected
        // on a field CITY, the failure reads "a coluna 3 (CITY)".
        if (grid.selectedIndex() != index) {
            std::string seen = std::to_string(grid.selectedIndex() + 1);
            // The selected index may lie outside the columns, and then only the number is shown,
            // since column() must not be asked for it.
            if (grid.selectedIndex() >= 0 && grid.selectedIndex() < grid.columnCount())
                seen += " (" + grid.column(grid.selectedIndex()).fieldName() + ")";
            fail("a coluna selecionada " + w[3] + " em " + w[2], "a coluna " + seen);
        }
    } else if (what == "cell") {
        requireWords(line, 6, 6, "expect cell GRADE LINHA COLUNA \"texto\"");
        auto& grid = find<DBGrid>(w[2], "uma grade");
        int row = rowNumber(w[3]);
        // The row is checked before the cell is read, so a short grid is reported by its row
        // count. With 2 rows, row 3 fails here, while row 2 passes and is read as index 1.
        if (row > grid.rowCount())
            fail("a linha " + w[3] + " em " + w[2], std::to_string(grid.rowCount()) + " linhas");
        std::string seen = grid.cellText(row - 1, columnIndex(grid, w[4]));
        if (seen != w[5])
            fail(quoted(w[5]) + " na linha " + w[3] + ", coluna " + w[4] + " de " + w[2], quoted(seen));
    } else if (what == "picklist") {
        requireWords(line, 3, 1000, "expect picklist GRADE [\"opção\" ...]");
        auto& grid = find<DBGrid>(w[2], "uma grade");
        // The options start after the grid name and must match in number, order and case. With no
        // options given the list is empty, which passes when the selected column has no pick list
        // or when no valid column is selected.
        std::vector<std::string> expected(w.begin() + 3, w.end());
        std::vector<std::string> seen;
        if (grid.selectedIndex() >= 0 && grid.selectedIndex() < grid.columnCount())
            seen = grid.column(grid.selectedIndex()).pickList();
        if (seen != expected)
            fail("as opções " + quotedList(expected), "as opções " + quotedList(seen));
    } else if (what == "state") {
        requireWords(line, 4, 4, "expect state NOME browse|edit|insert|inactive");
        Component& c = component(w[2]);
        // The state belongs to the data source and not to the control, so two controls sharing a
        // source give the same answer.
        data::DataSource* source = dataSourceOf(c);
        if (!source)
            fail("um controle ligado a dados " + w[2], "um controle sem fonte de dados");
        std::string seen = stateName(source->state());
        if (seen != lower(w[3]))
            fail("o estado " + w[3] + " dos dados de " + w[2], seen);
    } else if (what == "message") {
        requireWords(line, 4, 4, "expect message information|warning|error|confirmation \"texto\"");
        const RecordedMessage* message = messageToCheck();
        // Kind and text are joined into one string on each side, so a single comparison covers
        // both. The kind ignores case; the text does not.
        std::string expected = lower(w[2]) + " " + quoted(w[3]);
        if (!message)
            fail("a mensagem " + expected, "nenhuma mensagem");
        std::string seen = lower(messageKindName(message->kind)) + " " + quoted(message->text);
        if (seen != expected)
            fail("a mensagem " + expected, "a mensagem " + seen);
    } else if (what == "buttons") {
        requireWords(line, 3, 1000, "expect buttons \"botão\" ...");
        // A box that is still open takes precedence. Otherwise the latest recorded one is used,
        // provided that the total has grown past m_actionMessages: with a count of 4 and 4
        // messages there is nothing to check, with 5 the last one is taken.
        const RecordedMessage* message = m_openMessage ? m_openMessage
                                         : m_backend.messages().size() > m_actionMessages
                                             ? &m_backend.messages().back()
                                             : nullptr;
        std::vector<std::string> expected(w.begin() + 2, w.end());
        if (!message)
            fail("uma caixa com os botões " + quotedList(expected), "nenhuma mensagem");
        if (message->buttons != expected)
            fail("os botões " + quotedList(expected), "os botões " + quotedList(message->buttons));
    } else if (what == "no" && w.size() == 4 && lower(w[2]) == "more" && lower(w[3]) == "messages") {
        // Every box the previous step showed was checked by an "expect message" line.
        const auto& messages = m_backend.messages();
        // The flags run parallel to the backend's messages by index. Growing them with false makes
        // messages that have no flag yet count as unchecked and keeps the indexing below in range.
        m_expectedMessages.resize(messages.size(), false);
        // Starting at m_actionMessages leaves out older messages, even those that were never
        // checked.
        for (std::size_t i = m_actionMessages; i < messages.size(); ++i)
            if (!m_expectedMessages[i])
                fail("nenhuma outra mensagem", "a mensagem " + lower(messageKindName(messages[i].kind)) +
                                                   " " + quoted(messages[i].text));
    } else if (what == "no") {
        // The four-word `no more messages` was taken by the branch above, which must stay first:
        // this one accepts exactly three words and would reject it as malformed.
        if (line.words.size() != 3 || lower(w[2]) != "message")
            malformed("expect no message | expect no more messages");
        // An open box is tested apart from the recorded list, so it fails this expectation
        // whatever the counts say.
        if (m_openMessage)
            fail("nenhuma mensagem", "a caixa aberta " + quoted(m_openMessage->text));
        const auto& messages = m_backend.messages();
        // The first message past the count is the one reported, not the latest.
        if (messages.size() > m_actionMessages)
            fail("nenhuma mensagem", "a mensagem " + quoted(messages[m_actionMessages].text));
    } else if (what == "busy") {
        requireWords(line, 2, 2, "expect busy");
        // The count of shows is compared, not the present state, so an animation that came and
        // went during the step is still noticed. If the count was 2 and is still 2, none was
        // shown.
        if (m_backend.busyAnimationShows() == m_actionBusyShows)
            fail("a animação de espera mostrada durante o passo anterior", "nenhuma animação");
        // Having been shown is not enough: the animation must also be gone by now.
        if (m_backend.busyAnimation())
            fail("a animação de espera escondida ao fim do passo", "a animação ainda à vista");
    } else if (what == "window") {
        requireWords(line, 4, 4, "expect window FORMULARIO normal|maximized|minimized");
        auto& form = find<Form>(w[2], "um formulário");
        const WindowState state = form.windowState();
        const std::string seen = state == WindowState::Maximized   ? "maximized"
                                 : state == WindowState::Minimized ? "minimized"
                                                                   : "normal";
        if (seen != lower(w[3]))
            fail("a janela " + w[2] + " " + lower(w[3]), seen);
    } else if (runGridExpectation(line) || runNegativeExpectation(line)) {
        // The condition already did the work: whichever helper recognised the line has checked it
        // and returned true.
        return;
    } else if (what == "cursor") {
        requireWords(line, 3, 3, "expect cursor default|hourglass");
        int cursor = m_application.cursor();
        // A cursor other than these two appears as its number, which keeps the failure message
        // informative.
        std::string seen = cursor == Cursor::HourGlass ? "hourglass"
                           : cursor == Cursor::Default ? "default"
                                                       : std::to_string(cursor);
        if (seen != lower(w[2]))
            fail("o cursor " + w[2], seen);
    } else {
        malformed("uma expectativa conhecida (enabled, disabled, visible, hidden, checked, unchecked, text, "
                  "caption, "
                  "hint, focus, tab, form, rows, row, column, cell, picklist, state, title, width, editing, "
                  "message, "
                  "buttons, no message, no more messages, busy, window, cursor, not ...)");
    }
}

// Whether the control (it and every parent) or the menu item is shown.
bool ScenarioRunner::shown(const std::string& reference) {
    // A menu item answers with its own visible(), whereas a control is asked about its whole chain
    // of parents. The `visible`, `hidden` and `not visible` expectations all come through here.
    Component& c = component(reference);
    if (auto* item = dynamic_cast<MenuItem*>(&c))
        return item->visible();
    if (auto* control = dynamic_cast<Control*>(&c))
        return control->isVisibleInTree();
    // No value is returned after this call, so fail must leave by another way than returning.
    fail("um controle ou item de menu " + reference, "um componente de outro tipo");
}

// Columns and options of a grid: "title", "width", "editing". False when the line is of another kind.
bool ScenarioRunner::runGridExpectation(const ScenarioLine& line) {
    const auto& w = line.words;
    const std::string what = lower(w[1]);
    if (what == "title" || what == "width") {
        requireWords(line, 5, 5, "expect title|width GRADE COLUNA \"título\"|N");
        auto& grid = find<DBGrid>(w[2], "uma grade");
        // The column is resolved before either property is read, so both expectations accept the
        // same column references.
        const GridColumn& column = grid.column(columnIndex(grid, w[3]));
        const std::string seen = what == "title" ? column.title() : std::to_string(column.width());
        // A width is compared as decimal text and a title exactly as written; a width of 120
        // matches "120" but not "0120".
        if (seen != w[4])
            fail((what == "title" ? "o título " + quoted(w[4]) : "a largura " + w[4]) + " da coluna " + w[3] +
                     " de " + w[2],
                 what == "title" ? quoted(seen) : seen);
        return true;
    }
    if (what == "editing") {
        requireWords(line, 4, 4, "expect editing GRADE on|off");
        auto& grid = find<DBGrid>(w[2], "uma grade");
        const std::string seen = grid.hasOption(GridOption::Editing) ? "on" : "off";
        // A word other than on or off is a mistake in the script, so it is reported as malformed
        // before the comparison could call it a mismatch.
        if (lower(w[3]) != "on" && lower(w[3]) != "off")
            malformed("expect editing GRADE on|off");
        if (seen != lower(w[3]))
            fail("a edição na grade " + w[2] + " " + lower(w[3]), seen);
        return true;
    }
    return false;
}

// "expect not focus|form|visible|busy ...": what must not be so. False when the line is of another kind.
bool ScenarioRunner::runNegativeExpectation(const ScenarioLine& line) {
    const auto& w = line.words;
    if (lower(w[1]) != "not")
        return false;
    // A bare `expect not` leaves this empty, matches no branch and ends as malformed.
    const std::string what = w.size() > 2 ? lower(w[2]) : std::string();
    if (what == "focus") {
        requireWords(line, 4, 4, "expect not focus NOME");
        Control& control = find<Control>(w[3], "um controle");
        Form* form = m_application.activeForm();
        // With no active form nothing has the focus, so this passes where `expect focus` would
        // fail.
        if (form && form->activeControl() == &control)
            fail("o foco fora de " + w[3], "o foco em " + w[3]);
    } else if (what == "form") {
        // No form of that name is open: none exists, or it is hidden.
        requireWords(line, 4, 4, "expect not form NOME");
        // The whole list is searched, not just the active form, because a form behind another one
        // still counts as open. A hidden form of the same name does not stop the search.
        for (Form* form : m_application.forms())
            if (sameName(form->name(), w[3]) && form->visible())
                fail("nenhum formulário " + w[3] + " aberto", "o formulário " + w[3] + " aberto");
    } else if (what == "visible") {
        requireWords(line, 4, 4, "expect not visible NOME");
        if (shown(w[3]))
            fail(w[3] + " escondido", w[3] + " à vista");
    } else if (what == "busy") {
        requireWords(line, 3, 3, "expect not busy");
        // Only new shows count. An animation that was already running when the count was taken
        // does not fail this check.
        if (m_backend.busyAnimationShows() != m_actionBusyShows)
            fail("nenhuma animação de espera durante o passo anterior", "a animação mostrada");
    } else {
        malformed("expect not focus|form|visible NOME, expect not busy");
    }
    return true;
}

} // namespace pqv::ui
