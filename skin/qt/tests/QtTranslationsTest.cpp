// Qt's own texts, which the user meets in an edit's context menu and in the file dialog, in Portuguese.
#include "skin/qt/QtTranslations.h"
#include "QtTestApplication.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

namespace pqv::skin::test {
namespace {

// Builds a new menu at each call, because the action texts are translated when the menu is
// created; a menu made earlier would keep its old language.
QStringList contextMenuTexts() {
    QLineEdit edit;
    edit.setText(QStringLiteral("1234"));
    // The caller owns this menu. Declared after the edit, it is destroyed before it.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (QAction* action : menu->actions()) {
        // Drops the mnemonic mark and the shortcut after the tab: "&Copy\tCtrl+C" becomes "Copy".
        if (!action->isSeparator())
            texts << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    }
    return texts;
}

TEST(QtTranslationsTest, AnEditsContextMenuSpeaksPortuguese) {
    QApplication& application = qtApplication();
    // The English text must be seen before the translation is installed, or the later checks would
    // not show that the installation changed anything.
    ASSERT_TRUE(contextMenuTexts().contains(QStringLiteral("Copy")));
    ASSERT_TRUE(installPortugueseQtTexts(application));
    const QStringList texts = contextMenuTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Copiar"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Colar"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("Copy")));
}

} // namespace
} // namespace pqv::skin::test
