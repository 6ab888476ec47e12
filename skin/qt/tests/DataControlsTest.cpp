// Memo, data text, navigator, radio buttons, group box and colours on real widgets.
#include "SkinFixture.h"

#include "skin/qt/MemoView.h"
#include "skin/qt/NavigatorView.h"

#include "toolkit/data/DataSet.h"
#include "toolkit/data/DataSource.h"
#include "toolkit/ui/DBMemo.h"
#include "toolkit/ui/DBNavigator.h"
#include "toolkit/ui/DBText.h"
#include "toolkit/ui/GroupBox.h"
#include "toolkit/ui/Label.h"
#include "toolkit/ui/RadioButton.h"

#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>

namespace pqv::skin::test {

namespace {

// Quotes with a name and an observation, shown by a data text, a memo and a navigator; two radio
// buttons in a group box.
class DataForm : public ui::Form {
public:
    // The data set is filled and placed on its first record before the controls are bound to it,
    // so they start out with a current record to show. The control references are already valid
    // here, as member initialisers run before the constructor's body.
    DataForm() {
        setCaption("Dados");
        setBounds({ 0, 0, 500, 300 });
        cdsOrca.addField("NMORCA", data::FieldType::Text, 40);
        // The size of 200 is the limit that the memo's typing and pasting are tested against.
        cdsOrca.addField("TXOBS", data::FieldType::Text, 200);
        cdsOrca.createDataSet();
        // TXOBS is left unset in every record, so the memo starts empty and the tests can compare
        // its whole text with what they typed.
        for (const char* name : { "Casamento Silva", "Formatura Souza", "Aniversário Lima" }) {
            cdsOrca.append();
            cdsOrca.fieldByName("NMORCA").setAsString(name);
            cdsOrca.post();
        }
        // The appends leave the last record current; going back to the first makes "Casamento
        // Silva" the name shown at the start and leaves First with nowhere to go.
        cdsOrca.first();

        dbtNome.setParent(this);
        dbtNome.setBounds({ 8, 8, 200, 17 });
        dbtNome.setDataSource(&dtsOrca);
        dbtNome.setDataField("NMORCA");
        dbtNome.setFontColor(ui::colors::Navy);
        dreObservacao.setParent(this);
        dreObservacao.setBounds({ 8, 30, 300, 80 });
        dreObservacao.setDataSource(&dtsOrca);
        dreObservacao.setDataField("TXOBS");
        dbnPadrao.setParent(this);
        dbnPadrao.setBounds({ 8, 120, 100, 25 });
        dbnPadrao.setDataSource(&dtsOrca);
        // Insert is left out on purpose of the set, so the view must have no button for it.
        dbnPadrao.setVisibleButtons({ ui::NavigateButton::First, ui::NavigateButton::Prior,
                                      ui::NavigateButton::Next, ui::NavigateButton::Last });
        // Each entry joins the button's name with the record current at that moment.
        // "Next:Formatura Souza" therefore shows that the move came before the event; the other
        // order would have recorded "Casamento Silva".
        dbnPadrao.onButtonClick = [this](ui::Control&, ui::NavigateButton button) {
            trace.push_back(ui::navigateButtonName(button) + ":" + cdsOrca.fieldByName("NMORCA").asString());
        };
        grbStatus.setParent(this);
        grbStatus.setCaption("Status");
        grbStatus.setBounds({ 320, 8, 150, 80 });
        grbStatus.setColor(ui::Color::rgb(255, 255, 200));
        // Both radio buttons have the group box as parent, which makes their bounds relative to it
        // and puts them in the same exclusive set.
        rdbPendente.setParent(&grbStatus);
        rdbPendente.setCaption("Pendente");
        rdbPendente.setBounds({ 8, 20, 120, 20 });
        rdbPendente.setChecked(true);
        rdbFechada.setParent(&grbStatus);
        rdbFechada.setCaption("Fechada");
        rdbFechada.setBounds({ 8, 44, 120, 20 });
    }

    std::vector<std::string> trace;
    // Declared before dtsOrca, which takes its address: members are built in this order and
    // destroyed in reverse, so the data set outlives its source.
    data::DataSet cdsOrca { "cdsOrca" };
    data::DataSource dtsOrca { &cdsOrca };
    ui::DBText& dbtNome = create<ui::DBText>("dbtNome");
    ui::DBMemo& dreObservacao = create<ui::DBMemo>("dreObservacao");
    ui::DBNavigator& dbnPadrao = create<ui::DBNavigator>("dbnPadrao");
    ui::GroupBox& grbStatus = create<ui::GroupBox>("grbStatus");
    ui::RadioButton& rdbPendente = create<ui::RadioButton>("rdbPendente");
    ui::RadioButton& rdbFechada = create<ui::RadioButton>("rdbFechada");
};

class DataControlsTest : public SkinFixture {
protected:
    // Built anew for each test, after the SkinFixture base and before the test's body, so edits to
    // the records or the checked button do not carry over.
    DataForm& form = shownForm<DataForm>("frmDados");

    // Reads the text from the Qt label, not from the model, so a change that never reached the
    // screen is noticed.
    QString nameShown() const { return qobject_cast<QLabel*>(widgetOf(form.dbtNome))->text(); }
};

TEST_F(DataControlsTest, NavigatorButtonRunsItsActionThenTheClickEventAndTheDataTextFollows) {
    auto* view = dynamic_cast<NavigatorView*>(skin.viewOf(form.dbnPadrao));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(nameShown(), QStringLiteral("Casamento Silva"));
    QToolButton* first = view->button(ui::NavigateButton::First);
    QToolButton* next = view->button(ui::NavigateButton::Next);
    QToolButton* last = view->button(ui::NavigateButton::Last);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(view->button(ui::NavigateButton::Insert), nullptr);
    // On the first record there is nothing before it, so First is disabled; it becomes enabled
    // once Next has moved away.
    EXPECT_FALSE(first->isEnabled());
    EXPECT_TRUE(next->isEnabled());

    QTest::mouseClick(next, Qt::LeftButton);
    settle();
    EXPECT_EQ(form.trace, std::vector<std::string> { "Next:Formatura Souza" });
    EXPECT_EQ(nameShown(), QStringLiteral("Formatura Souza"));
    EXPECT_TRUE(first->isEnabled());

    QTest::mouseClick(last, Qt::LeftButton);
    settle();
    EXPECT_EQ(nameShown(), QStringLiteral("Aniversário Lima"));
    // On the last of the three records both forward buttons are disabled, by the same rule at the
    // other end.
    EXPECT_FALSE(next->isEnabled());
    EXPECT_FALSE(last->isEnabled());
    // The navigator's buttons take no focus.
    EXPECT_NE(QApplication::focusWidget(), next);
}

TEST_F(DataControlsTest, MemoTypingEditsTheFieldThroughTheModel) {
    auto* memo = qobject_cast<QPlainTextEdit*>(widgetOf(form.dreObservacao));
    ASSERT_NE(memo, nullptr);
    // A QPlainTextEdit receives its mouse events on the viewport, so the click goes there and not
    // to the memo itself.
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    settle();
    ASSERT_TRUE(form.dreObservacao.focused());
    QTest::keyClicks(memo, QStringLiteral("Bom"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("atendimento"));
    settle();
    // The model breaks lines with "\r\n" and Qt with "\n", so the same text is one character
    // longer in the model.
    EXPECT_EQ(form.dreObservacao.text(), "Bom\r\natendimento");
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Bom\natendimento"));
    // Three characters of "Bom", one line break and eleven of "atendimento" make 15 in Qt's count;
    // the cursor must stay at the end although the text went through the model.
    EXPECT_EQ(memo->textCursor().position(), 15);
    // Typing alone puts the data set into Edit; the test never asks for it.
    EXPECT_EQ(form.cdsOrca.state(), data::DataSetState::Edit);

    // A post writes the memo's text into the field.
    app.dispatch([&] { form.cdsOrca.post(); });
    EXPECT_EQ(form.cdsOrca.fieldByName("TXOBS").asString(), "Bom\r\natendimento");
}

// The observation holds 200 characters on the desktop too: typing and pasting stop there, and no box
// comes up.
TEST_F(DataControlsTest, MemoTakesNoMoreThanTheFieldsSize) {
    std::vector<std::string> errors;
    // Errors are collected here, so that a refused character reported as an exception would show
    // up in the list checked at the end.
    app.onException = [&](const std::exception& error) {
        errors.push_back(error.what());
    };
    auto* memo = qobject_cast<QPlainTextEdit*>(widgetOf(form.dreObservacao));
    ASSERT_NE(memo, nullptr);
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    settle();
    // 198 characters leave room for two: the paste of "xyz" is cut to "xy", which reaches 200, and
    // the "b" typed after it is dropped.
    QTest::keyClicks(memo, QString(198, u'a'));
    QApplication::clipboard()->setText(QStringLiteral("xyz"));
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(memo, QStringLiteral("b"));
    settle();
    EXPECT_EQ(form.dreObservacao.text(), std::string(198, 'a') + "xy");
    EXPECT_EQ(memo->toPlainText(), QString(198, u'a') + QStringLiteral("xy"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(DataControlsTest, MemoPositionsCountTheLineBreakOfTheModelAsOne) {
    const QString model = QStringLiteral("ab\r\ncd\r\ne");
    // In the model "c" is at 4, after "ab" and a two-character break; in Qt it is at 3. The end is
    // 9 in the model and 7 in Qt, one less for each of the two breaks.
    EXPECT_EQ(MemoView::toQtPosition(model, 4), 3);
    EXPECT_EQ(MemoView::toQtPosition(model, 9), 7);
    EXPECT_EQ(MemoView::toModelPosition(model, 3), 4);
    EXPECT_EQ(MemoView::toModelPosition(model, 7), 9);
    // Position 2 is just before the first break, so nothing has been skipped yet and both counts
    // agree.
    EXPECT_EQ(MemoView::toModelPosition(model, 2), 2);
}

TEST_F(DataControlsTest, RadioButtonsAreCheckedByTheModelOnePerParent) {
    auto* pendente = qobject_cast<QRadioButton*>(widgetOf(form.rdbPendente));
    auto* fechada = qobject_cast<QRadioButton*>(widgetOf(form.rdbFechada));
    ASSERT_NE(fechada, nullptr);
    EXPECT_TRUE(pendente->isChecked());
    // The point near the left edge, at half the height, lands on the round indicator and does not
    // depend on the caption's width.
    QTest::mouseClick(fechada, Qt::LeftButton, {}, QPoint(6, fechada->height() / 2));
    settle();
    EXPECT_TRUE(form.rdbFechada.checked());
    // Only Fechada was clicked; the model unchecks its sibling under the same parent, and the
    // widgets then have to show the same state.
    EXPECT_FALSE(form.rdbPendente.checked());
    EXPECT_TRUE(fechada->isChecked());
    EXPECT_FALSE(pendente->isChecked());
    // A click on the checked one changes nothing (Qt alone would uncheck it).
    QTest::mouseClick(fechada, Qt::LeftButton, {}, QPoint(6, fechada->height() / 2));
    settle();
    EXPECT_TRUE(fechada->isChecked());
}

TEST_F(DataControlsTest, GroupBoxHoldsItsChildrenBelowItsCaptionWithItsColours) {
    auto* box = qobject_cast<QGroupBox*>(widgetOf(form.grbStatus));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), QStringLiteral("Status"));
    EXPECT_EQ(widgetOf(form.rdbPendente)->parentWidget(), box);
    // The geometry equals the bounds set in the form, so the caption's height adds no offset to
    // the children.
    EXPECT_EQ(widgetOf(form.rdbPendente)->geometry(), QRect(8, 20, 120, 20));
    EXPECT_EQ(box->palette().color(QPalette::Window), QColor(255, 255, 200));
    // The palette colour alone is not enough: Qt fills a plain child's background with it only
    // when autoFillBackground is on.
    EXPECT_TRUE(box->autoFillBackground());
    EXPECT_EQ(widgetOf(form.dbtNome)->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    // Going back to the default colour switches the filling off, so the parent's background shows
    // through again.
    app.dispatch([&] { form.grbStatus.setColor(ui::colors::Default); });
    EXPECT_FALSE(box->autoFillBackground());
}

} // namespace

} // namespace pqv::skin::test
