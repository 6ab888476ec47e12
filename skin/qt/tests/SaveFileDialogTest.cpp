// The Qt backend's save dialog: Qt's own file dialog in Portuguese, the file types of the request, and the
// chosen file with the suffix of the chosen type; cancelled, nothing.
#include "SkinFixture.h"

#include "skin/qt/MessageDialog.h"

#include "toolkit/ui/Dialogs.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTreeView>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace pqv::skin::test {
namespace {

// Each test gets a new folder and a request that proposes resultados.xlsx in it. gtest builds the
// fixture anew for each test, so a test may change the request freely before it calls ask().
class SaveFileDialogTest : public SkinFixture {
protected:
    SaveFileDialogTest() {
        // mkdtemp writes the folder's real name over the X's, so this must be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/pqv-qt-save-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        folder = pattern;
        request.caption = "Exportar resultados";
        request.suggestedName = (folder / "resultados.xlsx").string();
        request.filters = { "Pasta de trabalho do Excel (*.xlsx)",
                            "CSV separado por ponto e vírgula (*.csv)" };
        request.defaultSuffix = "xlsx";
    }
    // Removes the folder with all that a test put in it, subfolders included.
    ~SaveFileDialogTest() override { std::filesystem::remove_all(folder); }

    // The dialog runs inside dispatch, and the choice is read as soon as dispatch returns. The
    // step that answers the dialog must therefore be given to whenModal before this is called. An
    // empty result means that the user cancelled.
    std::optional<ui::SaveFileChoice> ask() {
        std::optional<ui::SaveFileChoice> choice;
        app.dispatch([&] { choice = ui::askSaveFile(request); });
        return choice;
    }

    std::filesystem::path folder;
    ui::SaveFileRequest request;
};

// Copies of what the dialog showed, compared after it has closed. The test fills the fields by
// position, so their order here must match the list there.
struct SeenDialog {
    QString title;
    QStringList filters;
    QString filter;
    QString directory;
    QString name;
    QString accept;
    QString reject;
    QString renamed;
    QStringList columns;
    QString kind;
};

TEST_F(SaveFileDialogTest, TheUserTypesANameAndPicksTheCsvTypeAndGetsThatFile) {
    // The subfolder gives the file list a row to show, whose type column should then read "Pasta".
    std::filesystem::create_directory(folder / "anteriores");
    SeenDialog seen;
    whenModal([&](QWidget& modal) {
        auto* dialog = qobject_cast<QFileDialog*>(&modal);
        ASSERT_NE(dialog, nullptr);
        // The empty places are the name, the renamed name, the columns and the kind, which are
        // read further down, once their widgets are found.
        seen = { dialog->windowTitle(),
                 dialog->nameFilters(),
                 dialog->selectedNameFilter(),
                 dialog->directory().absolutePath(),
                 {},
                 dialog->labelText(QFileDialog::Accept),
                 dialog->labelText(QFileDialog::Reject),
                 {},
                 {},
                 {} };
        // These are the object names that Qt's own file dialog gives its inner widgets. A native
        // dialog of the platform would have none of them.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(name, nullptr);
        ASSERT_NE(types, nullptr);
        seen.name = name->text();
        auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(list, nullptr);
        // The third of these columns, index 2, is the type, which is read again below from the
        // first row.
        for (int column = 0; column < 4; ++column)
            seen.columns << list->model()->headerData(column, Qt::Horizontal).toString();
        // The file list is read in the background: the folder shows once it is there.
        if (QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) > 0; }, 5000))
            seen.kind = list->model()->index(0, 2, list->rootIndex()).data().toString();
        // The next type, chosen with the keyboard as the user does; then the name, and Enter.
        QTest::keyClick(types, Qt::Key_Down);
        // Read between the change of type and the typing: a moment later the proposed name is
        // gone.
        seen.renamed = name->text();
        // With everything selected, the insertion replaces the whole name. "saída" is given
        // without a suffix, so the .csv in the result can only come from the chosen type.
        name->selectAll();
        name->insert(QStringLiteral("saída"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    const auto choice = ask();
    EXPECT_EQ(seen.title, QStringLiteral("Exportar resultados"));
    EXPECT_EQ(seen.filters, (QStringList { QStringLiteral("Pasta de trabalho do Excel (*.xlsx)"),
                                           QStringLiteral("CSV separado por ponto e vírgula (*.csv)") }));
    EXPECT_EQ(seen.filter, QStringLiteral("Pasta de trabalho do Excel (*.xlsx)"));
    EXPECT_EQ(seen.directory, QString::fromStdString(folder.string()));
    EXPECT_EQ(seen.name, QStringLiteral("resultados.xlsx"));
    EXPECT_EQ(seen.accept, QStringLiteral("&Salvar"));
    EXPECT_EQ(seen.reject, QStringLiteral("Cancelar"));
    EXPECT_EQ(seen.columns, (QStringList { QStringLiteral("Nome"), QStringLiteral("Tamanho"),
                                           QStringLiteral("Tipo"), QStringLiteral("Data de modificação") }));
    EXPECT_EQ(seen.kind, QStringLiteral("Pasta"));
    // Choosing another type gives the proposed name that type's suffix.
    EXPECT_EQ(seen.renamed, QStringLiteral("resultados.csv"));
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->path, (folder / "saída.csv").string());
    // The index in request.filters, counted from 0: 1 is the CSV type.
    EXPECT_EQ(choice->filter, 1);
}

TEST_F(SaveFileDialogTest, EscapeCancelsAndAFileThatExistsIsAskedAboutInPortuguese) {
    whenModal([](QWidget& modal) { QTest::keyClick(&modal, Qt::Key_Escape); });
    EXPECT_FALSE(ask());

    // The proposed file exists: Qt's dialog does not ask, the model does; "Sim" gives that file.
    const auto existing = folder / "resultados.xlsx";
    // The temporary stream is closed at the end of this statement, so the file is there before the
    // dialog opens.
    std::ofstream(existing) << "anterior";
    QString question;
    whenModal([&](QWidget& modal) {
        auto* dialog = qobject_cast<QFileDialog*>(&modal);
        ASSERT_NE(dialog, nullptr);
        // The step for the question is set before Return is pressed, because that key is what
        // brings the question up.
        whenModal([&](QWidget& box) {
            if (auto* message = qobject_cast<MessageDialog*>(&box))
                question = message->text();
            QTest::keyClick(&box, Qt::Key_S);
        });
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        QTest::keyClick(name, Qt::Key_Return);
    });
    const auto choice = ask();
    // Had the box been of another kind, the question would have stayed empty and this would fail.
    EXPECT_EQ(question, QString::fromStdString("O arquivo \"" + existing.string() +
                                               "\" já existe. Deseja substituí-lo?"));
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->path, existing.string());
    EXPECT_EQ(choice->filter, 0);
}

TEST_F(SaveFileDialogTest, ANameEndingInATypesSuffixIsOfThatTypeWhicheverTypeTheListShows) {
    // After a CSV export the dialog shows the CSV type; the user types a workbook's name, and the other way.
    struct Case {
        // The index in request.filters of the type the dialog opens with; `type` below is the
        // index expected back.
        int shownType;
        const char* typed;
        const char* file;
        int type;
    };
    // A known suffix wins over the shown type, in capitals too: RESULTADOS.CSV is type 1 though
    // the list shows 0, and the name stays as typed. Without a suffix the shown type gives its
    // own, so "resultados" becomes resultados.csv. ".txt" belongs to neither type: the name is
    // kept and the shown type stands.
    for (const Case& c :
         { Case { 1, "resultados.xlsx", "resultados.xlsx", 0 },
           Case { 0, "RESULTADOS.CSV", "RESULTADOS.CSV", 1 }, Case { 1, "resultados", "resultados.csv", 1 },
           Case { 0, "resultados.txt", "resultados.txt", 0 } }) {
        request.selectedFilter = c.shownType;
        // The proposed name carries the shown type's suffix, so the dialog opens with the two in
        // agreement.
        request.suggestedName = (folder / (c.shownType == 1 ? "resultados.csv" : "resultados.xlsx")).string();
        QString shownFilter;
        whenModal([&](QWidget& modal) {
            auto* dialog = qobject_cast<QFileDialog*>(&modal);
            ASSERT_NE(dialog, nullptr);
            shownFilter = dialog->selectedNameFilter();
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->selectAll();
            name->insert(QString::fromUtf8(c.typed));
            QTest::keyClick(name, Qt::Key_Return);
        });
        // The test writes no file, so no round meets the question about replacing one.
        const auto choice = ask();
        EXPECT_EQ(shownFilter, QString::fromStdString(request.filters[static_cast<std::size_t>(c.shownType)]))
            << c.typed;
        ASSERT_TRUE(choice) << c.typed;
        EXPECT_EQ(choice->path, (folder / c.file).string()) << c.typed;
        EXPECT_EQ(choice->filter, c.type) << c.typed;
    }
}

} // namespace
} // namespace pqv::skin::test
