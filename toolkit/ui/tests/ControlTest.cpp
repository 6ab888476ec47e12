/*
 * Checks the behaviour controls share: lookup by name, enabled and visible state inherited from
 * parents, focus after destruction, click rules of radio buttons and check boxes, and change
 * notification. Controls are created in a shown form, user actions go through the fixture's user
 * object, and handlers record what they heard for comparison. The last test exercises Signal
 * alone, without a control.
 */
#include "UiFixture.h"

#include "toolkit/ui/CheckBox.h"
#include "toolkit/ui/Edit.h"
#include "toolkit/ui/GroupBox.h"
#include "toolkit/ui/Label.h"
#include "toolkit/ui/Panel.h"
#include "toolkit/ui/RadioButton.h"

#include <stdexcept>

namespace pqv::ui::test {
namespace {

class ControlTest : public UiFixture {};

TEST_F(ControlTest, ComponentsAreFoundByNameIgnoringCase) {
    Form& form = shownForm();
    Panel& panel = form.create<Panel>("panFilial");
    panel.setParent(&form);
    Edit& edit = form.create<Edit>("medCdFilial");
    edit.setParent(&panel);
    EXPECT_EQ(form.findComponent("panFilial"), &panel);
    EXPECT_EQ(form.findComponent("MEDCDFILIAL"), &edit);
    EXPECT_EQ(form.findComponent<Edit>("medCdFilial"), &edit);
    // The name matches but the type does not, which gives null instead of a wrongly typed
    // reference.
    EXPECT_EQ(form.findComponent<Panel>("medCdFilial"), nullptr);
    EXPECT_EQ(form.findComponent("nada"), nullptr);
    EXPECT_EQ(edit.owner(), &form);
    EXPECT_EQ(edit.form(), &form);
    // Uniqueness ignores case just as lookup does, otherwise two components could answer to one
    // name.
    EXPECT_THROW(form.create<Edit>("medcdfilial"), std::invalid_argument);
}

TEST_F(ControlTest, ParentsGovernEnabledAndVisible) {
    Form& form = shownForm();
    Panel& outer = form.create<Panel>("panFora");
    outer.setParent(&form);
    GroupBox& inner = form.create<GroupBox>("grbDentro");
    inner.setParent(&outer);
    Edit& edit = form.create<Edit>("edtCampo");
    edit.setParent(&inner);

    EXPECT_TRUE(edit.isEnabledInTree());
    outer.setEnabled(false);
    // The parent's state is combined on reading and not copied down, so the edit keeps its own
    // flag and recovers when the panel is enabled again.
    EXPECT_TRUE(edit.enabled());
    EXPECT_FALSE(edit.isEnabledInTree());
    EXPECT_FALSE(edit.canFocus());
    // The panel is enabled again first, so that the hidden group box alone decides the next
    // result.
    outer.setEnabled(true);
    inner.setVisible(false);
    EXPECT_FALSE(edit.isVisibleInTree());
    inner.setVisible(true);
    EXPECT_TRUE(edit.canFocus());
    app.dispatch([&] { form.hide(); });
    EXPECT_FALSE(edit.isVisibleInTree());
}

TEST_F(ControlTest, DestroyingAFocusedControlClearsTheFocus) {
    Form& form = shownForm();
    Panel& panel = form.create<Panel>("panel");
    panel.setParent(&form);
    Edit& edit = form.create<Edit>("edit");
    edit.setParent(&panel);
    user.focus(edit);
    ASSERT_EQ(form.activeControl(), &edit);
    // The edit is not owned by the panel: it survives, out of the form, and the form loses its focus.
    form.destroyComponent(panel);
    // The form owns the edit, so the reference stays valid; destroying the panel only takes its
    // parent away.
    EXPECT_EQ(edit.parent(), nullptr);
    EXPECT_EQ(form.activeControl(), nullptr);
}

TEST_F(ControlTest, OneRadioButtonIsCheckedPerParentAndCheckingClicks) {
    Form& form = shownForm();
    GroupBox& group = form.create<GroupBox>("grbCliente");
    group.setParent(&form);
    RadioButton& todos = form.create<RadioButton>("rbtTCliente");
    RadioButton& lista = form.create<RadioButton>("rbtLCliente");
    RadioButton& elsewhere = form.create<RadioButton>("rbtOutro");
    todos.setParent(&group);
    lista.setParent(&group);
    elsewhere.setParent(&form);
    for (RadioButton* r : { &todos, &lista, &elsewhere })
        r->onClick = [this](Control& c) {
            trace.push_back(c.name());
        };
    // Checking from code runs onClick just as a user's click does, hence the first two trace
    // entries.
    todos.setChecked(true);
    elsewhere.setChecked(true);
    user.click(lista);
    user.click(lista); // already checked: nothing
    EXPECT_TRUE(lista.checked());
    EXPECT_FALSE(todos.checked());
    // The button directly on the form belongs to another parent, so the choice inside the group
    // leaves it checked.
    EXPECT_TRUE(elsewhere.checked());
    // Three entries for three checks: the button that lost its check when another was clicked
    // reports nothing.
    EXPECT_EQ(trace, (std::vector<std::string> { "rbtTCliente", "rbtOutro", "rbtLCliente" }));
}

TEST_F(ControlTest, CheckBoxClickTogglesAndEveryChangeClicks) {
    Form& form = shownForm();
    CheckBox& check = form.create<CheckBox>("chbFechada");
    check.setParent(&form);
    int clicks = 0;
    check.onClick = [&](Control&) {
        ++clicks;
    };
    user.click(check);
    EXPECT_TRUE(check.checked());
    // Already checked by the click, so this does not count; the change to false below is the
    // second click.
    check.setChecked(true);
    check.setChecked(false);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ControlTest, ObserversHearWhatChanged) {
    Form& form = shownForm();
    Label& label = form.create<Label>("lblFilial");
    label.setParent(&form);
    std::vector<ControlChange> heard;
    int id = label.changed.connect([&](Control&, ControlChange change) { heard.push_back(change); });
    label.setCaption("Filial");
    // Setting the same caption again is silent, which is why Caption appears once in the expected
    // list.
    label.setCaption("Filial");
    label.setFontBold(true);
    label.setEnabled(false);
    label.setBounds({ 8, 4, 30, 13 });
    // After this the change of visibility goes unheard, so no Visible entry is expected.
    label.changed.disconnect(id);
    label.setVisible(false);
    EXPECT_EQ(heard, (std::vector<ControlChange> { ControlChange::Caption, ControlChange::Appearance,
                                                   ControlChange::Enabled, ControlChange::Geometry }));
}

TEST_F(ControlTest, ObserverMayDisconnectWhileBeingCalled) {
    Signal<int> signal;
    std::vector<int> calls;
    // Captured by reference because the id is not known until the second observer is connected
    // below.
    int second = 0;
    signal.connect([&](int v) {
        calls.push_back(v);
        signal.disconnect(second);
    });
    second = signal.connect([&](int v) { calls.push_back(100 + v); });
    signal.notify(1);
    signal.notify(2);
    // A 101 would mean that the second observer was still called in the round in which the first
    // one removed it. The second round disconnects the same id again, which must do no harm.
    EXPECT_EQ(calls, (std::vector<int> { 1, 2 }));
}

} // namespace
} // namespace pqv::ui::test
