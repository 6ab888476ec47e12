// The save-file dialog: the suffix a name gets from its file type, the headless backend's answers, and the
// question before a file is replaced.
#include "UiFixture.h"

#include "toolkit/ui/Dialogs.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace pqv::ui::test {
namespace {

SaveFileRequest exportRequest() {
    SaveFileRequest request;
    request.caption = "Exportar resultados";
    request.suggestedName = "resultados.xlsx";
    request.filters = { "Pasta de trabalho do Excel (*.xlsx)",
                        "CSV separado por ponto e vírgula (*.csv *.txt)", "Todos os arquivos (*)" };
    request.defaultSuffix = "xlsx";
    return request;
}

TEST(SaveFileRequestTest, AFileTypeGivesItsFirstSuffixAndItsDescription) {
    struct Case {
        const char* filter;
        const char* suffix;
        const char* description;
    };
    for (const Case& c : {
             Case { "Pasta de trabalho do Excel (*.xlsx)", "xlsx", "Pasta de trabalho do Excel" },
             Case { "Texto (*.csv *.txt)", "csv", "Texto" },
             Case { "Texto (*.csv;*.txt)", "csv", "Texto" },
             Case { "Todos os arquivos (*)", "", "Todos os arquivos" },
             Case { "Todos (*.*)", "", "Todos" },
             Case { "Planilhas antigas (*.xl?)", "", "Planilhas antigas" },
             Case { "Cópias (copia*)", "", "Cópias" },
             Case { "*.csv", "csv", "*.csv" },
         }) {
        EXPECT_EQ(filterSuffix(c.filter), c.suffix) << c.filter;
        EXPECT_EQ(filterDescription(c.filter), c.description) << c.filter;
    }
}

TEST(SaveFileRequestTest, ANameWithoutASuffixGetsTheChosenTypesOwnOrTheDefault) {
    const SaveFileRequest request = exportRequest();
    struct Case {
        const char* path;
        int filter;
        const char* completed;
    };
    for (const Case& c : {
             Case { "resultados", 0, "resultados.xlsx" },
             Case { "/tmp/saida/resultados", 1, "/tmp/saida/resultados.csv" },
             Case { "resultados.txt", 0, "resultados.txt" },
             Case { "dados.2025/resultados", 0, "dados.2025/resultados.xlsx" },
             Case { "resultados", 2, "resultados.xlsx" }, // a type of no suffix: the default one
             Case { "resultados", 7, "resultados.xlsx" }, // no such type: the default one
             Case { "", 0, "" },
         }) {
        EXPECT_EQ(withDefaultSuffix(request, c.path, c.filter), c.completed) << c.path << " " << c.filter;
    }
    SaveFileRequest noDefault = request;
    noDefault.defaultSuffix.clear();
    EXPECT_EQ(withDefaultSuffix(noDefault, "resultados", 2), "resultados");
}

TEST(SaveFileRequestTest, ANameEndingInATypesSuffixIsOfThatTypeWhicheverWasChosen) {
    const SaveFileRequest request = exportRequest();
    struct Case {
        const char* path;
        int filter;
        const char* completed;
        int type;
    };
    for (const Case& c : {
             Case { "resultados.xlsx", 1, "resultados.xlsx", 0 }, // the CSV type shown, a workbook's name
             Case { "/tmp/r.CSV", 0, "/tmp/r.CSV", 1 }, Case { "r.Xlsx", 0, "r.Xlsx", 0 },
             Case { "resultados", 1, "resultados.csv", 1 },     // no suffix: the chosen type's
             Case { "resultados.txt", 0, "resultados.txt", 1 }, // the CSV type's second pattern
             Case { "resultados.dat", 1, "resultados.dat", 1 }, // a suffix of no type: the chosen type
             Case { "dados.xlsx/resultados", 1, "dados.xlsx/resultados.csv", 1 },
             Case { ".xlsx", 1, ".xlsx.csv", 1 }, // a hidden file's name, not a suffix
         }) {
        const SaveFileChoice choice = completedChoice(request, c.path, c.filter);
        EXPECT_EQ(choice.path, c.completed) << c.path << " " << c.filter;
        EXPECT_EQ(choice.filter, c.type) << c.path << " " << c.filter;
    }
}

class SaveFileDialogTest : public UiFixture {
protected:
    SaveFileDialogTest() {
        char pattern[] = "/tmp/pqv-save-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        folder = pattern;
    }
    ~SaveFileDialogTest() override { std::filesystem::remove_all(folder); }

    std::optional<SaveFileChoice> ask(const SaveFileRequest& request) {
        std::optional<SaveFileChoice> choice;
        app.dispatch([&] { choice = askSaveFile(request); });
        return choice;
    }

    std::filesystem::path folder;
};

TEST_F(SaveFileDialogTest, TheHeadlessBackendAnswersFromItsQueueAndRecordsEachDialog) {
    SaveFileRequest request = exportRequest();
    request.selectedFilter = 1;
    backend.queueSaveFile((folder / "resultados").string());
    backend.queueSaveFile((folder / "resultados").string(), 0);
    backend.queueSaveFileCancel();

    const auto first = ask(request);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->path, (folder / "resultados.csv").string()); // the type chosen at first
    EXPECT_EQ(first->filter, 1);
    const auto second = ask(request);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->path, (folder / "resultados.xlsx").string());
    EXPECT_EQ(second->filter, 0);
    EXPECT_FALSE(ask(request));

    const auto& dialogs = backend.saveFileDialogs();
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(dialogs[0].request.caption, "Exportar resultados");
    EXPECT_EQ(dialogs[0].request.filters, request.filters);
    EXPECT_EQ(dialogs[1].answer->path, second->path);
    EXPECT_FALSE(dialogs[2].answer);
    EXPECT_TRUE(backend.messages().empty());
}

TEST_F(SaveFileDialogTest, ADialogNobodyAnswersOrATypeItLacksIsAProblemOfTheScript) {
    EXPECT_THROW(backend.askSaveFile(exportRequest()), HeadlessError);
    backend.queueSaveFile("resultados", 3);
    EXPECT_THROW(backend.askSaveFile(exportRequest()), HeadlessError);
}

TEST_F(SaveFileDialogTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
    const auto existing = folder / "resultados.csv";
    std::ofstream(existing) << "anterior";
    SaveFileRequest request = exportRequest();

    // "Não": the dialog comes again at that file and type; cancelled there, nothing is chosen.
    backend.queueSaveFile((folder / "resultados").string(), 1);
    backend.queueAnswer("Não");
    backend.queueSaveFileCancel();
    EXPECT_FALSE(ask(request));
    ASSERT_EQ(backend.messages().size(), 1u);
    EXPECT_EQ(backend.messages()[0].kind, MessageKind::Confirmation);
    EXPECT_EQ(backend.messages()[0].text,
              "O arquivo \"" + existing.string() + "\" já existe. Deseja substituí-lo?");
    EXPECT_EQ(backend.messages()[0].buttons, (std::vector<std::string> { "&Sim", "&Não" }));
    ASSERT_EQ(backend.saveFileDialogs().size(), 2u);
    EXPECT_EQ(backend.saveFileDialogs()[1].request.suggestedName, existing.string());
    EXPECT_EQ(backend.saveFileDialogs()[1].request.selectedFilter, 1);

    // "Sim": that file is chosen.
    backend.queueSaveFile(existing.string());
    backend.queueAnswer("Sim");
    const auto replaced = ask(request);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->path, existing.string());

    // Not asked: a new file, a folder (writing to it fails on its own), or a request that does not confirm.
    backend.clearMessages();
    std::filesystem::create_directory(folder / "pasta.xlsx");
    backend.queueSaveFile((folder / "novo").string(), 0);
    backend.queueSaveFile((folder / "pasta.xlsx").string(), 0);
    EXPECT_TRUE(ask(request));
    EXPECT_TRUE(ask(request));
    request.confirmOverwrite = false;
    backend.queueSaveFile(existing.string());
    EXPECT_TRUE(ask(request));
    EXPECT_TRUE(backend.messages().empty());
    std::ifstream stream(existing);
    std::string kept;
    std::getline(stream, kept);
    EXPECT_EQ(kept, "anterior"); // asking never touches the file
}

} // namespace
} // namespace pqv::ui::test
