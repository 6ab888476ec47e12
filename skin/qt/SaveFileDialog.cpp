/*
 * Asks where to save a file with Qt's own file dialog, worded in Portuguese. A proxy over the
 * dialog's file system model replaces the column titles and the texts of the size, type and date
 * columns. The request supplies the caption, the filters and a suggested name. The accepted path
 * and the filter's index go through ui::completedChoice(), whose result is returned; cancelling
 * gives nullopt.
 */
#include "skin/qt/SaveFileDialog.h"

#include "skin/qt/Texts.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStandardPaths>
#include <QTreeView>

#include <algorithm>

namespace pqv::skin {

namespace {

// The dialog's file list with its column titles, sizes, kinds of file and dates in Portuguese (Qt has no
// translation of its own here).
class PortugueseFileList : public QIdentityProxyModel {
public:
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            switch (section) {
            case 0:
                return QStringLiteral("Nome");
            case 1:
                return QStringLiteral("Tamanho");
            case 2:
                return QStringLiteral("Tipo");
            case 3:
                return QStringLiteral("Data de modificação");
            default:
                break;
            }
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

    QVariant data(const QModelIndex& index, int role) const override {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        // Only the displayed text of columns 1 to 3 is replaced; names, icons and the other roles
        // come from the source model unchanged.
        if (!files || role != Qt::DisplayRole || index.column() < 1 || index.column() > 3)
            return QIdentityProxyModel::data(index, role);
        // The index belongs to the proxy and must be mapped before the file system model can use
        // it.
        const QFileInfo info = files->fileInfo(mapToSource(index));
        const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
        switch (index.column()) {
        case 1:
            return info.isDir()
                       ? QString()
                       : brazil.formattedDataSize(info.size(), 1, QLocale::DataSizeTraditionalFormat);
        case 2:
            if (info.isDir())
                return QStringLiteral("Pasta");
            // Only the last suffix counts: "notas.tar.gz" shows as "Arquivo gz".
            return info.suffix().isEmpty() ? QStringLiteral("Arquivo")
                                           : QStringLiteral("Arquivo ") + info.suffix();
        default:
            return info.lastModified().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        }
    }
};

} // namespace

std::optional<ui::SaveFileChoice> runSaveFileDialog(QWidget* parent, const ui::SaveFileRequest& request) {
    QFileDialog dialog(parent, toQString(request.caption));
    dialog.setObjectName(QStringLiteral("dlgSalvarArquivo"));
    // The proxy model, the labels and the tree view adjusted below exist only in Qt's own dialog,
    // not in the platform's native one.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The dialog accepts the name of an existing file without asking.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The dialog owns the list's model.
    auto* list = new PortugueseFileList;
    list->setParent(&dialog);
    dialog.setProxyModel(list);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Salvar em:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Nome do arquivo:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo:"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Salvar"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));

    QStringList filters;
    for (const std::string& filter : request.filters)
        filters << toQString(filter);
    // An index out of range goes to the nearest filter: with 3 filters, 7 becomes 2. The inner max
    // keeps the upper bound at 0 for an empty list, since clamp() needs bounds in order.
    const int first =
        std::clamp(request.selectedFilter, 0, std::max(0, static_cast<int>(filters.size()) - 1));
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.at(first));
    }
    const QString suggested = toQString(request.suggestedName);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString home = QDir(documents).exists() ? documents : QDir::homePath();
    // A suggestion with a folder opens in that folder; a bare name opens in the documents folder,
    // or in the home folder when there is no such folder.
    dialog.setDirectory(suggested.contains(QLatin1Char('/')) ? QFileInfo(suggested).absolutePath() : home);
    dialog.setSidebarUrls({ QUrl::fromLocalFile(QDir::homePath()), QUrl::fromLocalFile(home) });
    dialog.selectFile(QFileInfo(suggested).fileName());
    // Room for the columns of the file list.
    dialog.resize(820, 500);
    // "treeView" is the name Qt gives the detailed list inside its dialog; if it is not found, the
    // columns just keep their default widths.
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        const int widths[] = { 380, 90, 110, 150 };
        for (int column = 0; column < 4; ++column)
            view->header()->resizeSection(column, widths[column]);
    }

    const bool accepted = dialog.exec() == QDialog::Accepted;
    const QStringList files = dialog.selectedFiles();
    if (!accepted || files.isEmpty())
        return std::nullopt;
    // indexOf() gives -1 when the dialog's filter is not in the list, and the filter selected at
    // the start is then used. Without filters the index is 0.
    const int chosen = filters.isEmpty() ? 0 : static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
    const int filter = chosen < 0 ? first : chosen;
    return ui::completedChoice(request, toUtf8(files.front()), filter);
}

} // namespace pqv::skin
