// A form freed while a modal loop runs (an error box, a message box over it): its window reads nothing
// of it from then on, whatever Qt still asks of the widgets, and the box over it goes with it.
#include "DemoForm.h"
#include "SkinFixture.h"

#include "skin/qt/MessageDialog.h"

#include "toolkit/ui/Dialogs.h"
#include "toolkit/ui/ModalResult.h"

#include <QAbstractItemModel>
#include <QEventLoop>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>

#include <stdexcept>

namespace pqv::skin::test {

namespace {

using LifetimeTest = SkinFixture;

const char* const refused =
    "Não foi possível conectar ao servidor de aplicação em 127.0.0.1:1: conexão recusada.";

// A form whose creation connects to a server that is not there.
class UnreachableForm : public DemoForm {
public:
    UnreachableForm() {
        onCreate = [](ui::Form&) {
            throw std::runtime_error(refused);
        };
    }
};

// Runs the user's action from the event loop, as a click does.
void fromTheEventLoop(const std::function<void()>& action) {
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        action();
        loop.quit();
    });
    loop.exec();
}

QTableView* tableNamed(const QString& name) {
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->objectName() == name)
            if (auto* table = qobject_cast<QTableView*>(widget))
                return table;
    }
    return nullptr;
}

TEST_F(LifetimeTest, GridOfAFormFreedWhileTheErrorBoxWaitsReadsNothingOfIt) {
    QString shown;
    QPointer<QTableView> table;
    int columns = -1;
    int rows = -1;
    whenModal([&](QWidget& modal) {
        // The freed form's window waits for its deletion; meanwhile Qt lays out and paints what it likes.
        table = tableNamed(QStringLiteral("dbgPesquisa"));
        if (table) {
            columns = table->model() ? table->model()->columnCount() : 0;
            rows = table->model() ? table->model()->rowCount() : 0;
            (void)table->horizontalHeader()->sizeHint();
            (void)table->grab();
        }
        settle();
        auto* box = qobject_cast<MessageDialog*>(&modal);
        ASSERT_NE(box, nullptr);
        shown = box->text();
        box->reject();
    });
    fromTheEventLoop([&] { app.dispatch([&] { app.createForm<UnreachableForm>("frmPesqSatisf"); }); });
    settle();
    EXPECT_EQ(shown, QString::fromUtf8(refused));
    EXPECT_EQ(app.findComponent("frmPesqSatisf"), nullptr);
    EXPECT_EQ(columns, 0);
    EXPECT_EQ(rows, 0);
    EXPECT_TRUE(table.isNull()); // the window went once the box had closed

    // The application goes on: the same form opens when it can.
    DemoForm& again = shownForm<DemoForm>("frmPesqSatisf");
    EXPECT_TRUE(skin.windowOf(again)->isVisible());
}

TEST_F(LifetimeTest, MessageBoxOverAFormFreedWhileItWaitsGoesWithTheForm) {
    DemoForm& form = shownForm<DemoForm>("frmDemo");
    QPointer<QWidget> box;
    whenModal([&](QWidget& modal) {
        box = &modal;
        app.destroyComponent(form);
        settle();
    });
    int answer = -2;
    fromTheEventLoop([&] {
        answer = ui::messageDlg("Gravar?", ui::MessageKind::Confirmation,
                                { ui::MessageButton::Yes, ui::MessageButton::No });
    });
    settle();
    EXPECT_EQ(answer, ui::ModalResult::No); // as the close box answers
    EXPECT_TRUE(box.isNull());
    EXPECT_EQ(app.findComponent("frmDemo"), nullptr);
}

} // namespace

} // namespace pqv::skin::test
