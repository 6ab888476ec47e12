// The scenario runner and the save-file dialog: the lines that answer it, and what they expect of it.
#include "toolkit/ui/ScenarioRunner.h"

#include "toolkit/ui/ScenarioRunnerText.h"

namespace pqv::ui {

using namespace scenario;

namespace {

// The file type a line names: the whole filter or its description.
int filterIndex(const SaveFileRequest& request, const std::string& name) {
    // Gives the position of the first match, counting from 0, or -1 when neither spelling matches.
    // If two filters share a description, the earlier one wins, and the other can be reached by
    // its whole text.
    for (std::size_t i = 0; i < request.filters.size(); ++i) {
        if (request.filters[i] == name || filterDescription(request.filters[i]) == name)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

// Returns the choice made by a `save` line, or an empty optional for `dismiss`. The dialog is
// published in m_openSaveDialog before the answer is sought, so that saveDialogToCheck finds it
// meanwhile; the former value is kept and put back afterwards, which lets one dialog open inside
// another.
std::optional<SaveFileChoice> ScenarioRunner::answerSaveFile(const RecordedSaveFile& dialog) {
    const RecordedSaveFile* savedDialog = m_openSaveDialog;
    m_openSaveDialog = &dialog;
    std::optional<SaveFileChoice> answer;
    const ScenarioLine* line = nextAnswer({ "save", "dismiss" });
    if (!line) {
        // Moves the current line to the step found where the answer should have been, before the
        // failure is raised.
        if (hasNext())
            m_current = &peek();
        fail("uma resposta (save ou dismiss) ao diálogo " + quoted(dialog.request.caption),
             hasNext() ? "outro passo" : "o fim do cenário");
    }
    if (lower(line->words[0]) == "dismiss") {
        requireWords(*line, 1, 1, "dismiss");
    } else {
        requireWords(*line, 2, 3, "save \"arquivo\" [\"tipo de arquivo\"]");
        // A filter of -1 means that the line named no file type.
        SaveFileChoice choice { line->words[1], -1 };
        if (line->words.size() == 3) {
            choice.filter = filterIndex(dialog.request, line->words[2]);
            if (choice.filter < 0)
                fail("o tipo de arquivo " + quoted(line->words[2]),
                     "os tipos " + quotedList(dialog.request.filters));
        }
        answer = std::move(choice);
    }
    m_openSaveDialog = savedDialog;
    return answer;
}

// The caller guarantees a second word. Both checks get their dialog from saveDialogToCheck, which
// fails by itself when there is none.
bool ScenarioRunner::runSaveDialogExpectation(const ScenarioLine& line) {
    const auto& w = line.words;
    const std::string what = lower(w[1]);
    if (what == "save-dialog") {
        requireWords(line, 3, 4, "expect save-dialog \"título\" [\"nome proposto\"]");
        const SaveFileRequest& request = saveDialogToCheck().request;
        if (request.caption != w[2])
            fail("o diálogo de salvar " + quoted(w[2]), "o diálogo de salvar " + quoted(request.caption));
        if (w.size() == 4 && request.suggestedName != w[3])
            fail("o nome proposto " + quoted(w[3]), "o nome proposto " + quoted(request.suggestedName));
        return true;
    }
    if (what == "filters") {
        const SaveFileRequest& request = saveDialogToCheck().request;
        // Whole filters are compared, in order; descriptions alone do not match here, unlike in a
        // `save` line. With no words after `filters`, the dialog must have no filters.
        const std::vector<std::string> wanted(w.begin() + 2, w.end());
        if (request.filters != wanted)
            fail("os tipos de arquivo " + quotedList(wanted), "os tipos " + quotedList(request.filters));
        return true;
    }
    return false;
}

// The open dialog comes first, then the latest recorded one if the total exceeds
// m_actionSaveDialogs: with a count of 2, a total of 2 fails and a total of 3 gives the third.
const RecordedSaveFile& ScenarioRunner::saveDialogToCheck() {
    if (m_openSaveDialog)
        return *m_openSaveDialog;
    const auto& dialogs = m_backend.saveFileDialogs();
    if (dialogs.size() > m_actionSaveDialogs)
        return dialogs.back();
    fail("um diálogo de salvar arquivo aberto ou mostrado pelo passo anterior", "nenhum");
}

} // namespace pqv::ui
