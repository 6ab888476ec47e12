/*
 * Checks how the focus travels between edits nested in panels, and which events run on the way.
 * The fixture builds the control tree, puts the focus in edtC and clears the trace, so a test sees
 * just the events of its own moves. It then moves the focus by click, key, user.focus or setFocus
 * and compares the trace and the form's active control. An exception in an exit handler acts as a
 * veto, which several tests use.
 */
#include "UiFixture.h"

#include "toolkit/data/Abort.h"
#include "toolkit/ui/Button.h"
#include "toolkit/ui/Edit.h"
#include "toolkit/ui/Key.h"
#include "toolkit/ui/Panel.h"
#include "toolkit/ui/SpeedButton.h"

#include <stdexcept>

namespace pqv::ui::test {
namespace {

// panP { edtC, edtC2, panInner { edtX } }, panQ { edtT }, edtE
class FocusTest : public UiFixture {
protected:
    // Initialised in declaration order, so a panel must be declared before the controls placed in
    // it. The same order gives the initial tab order that the Tab tests rely on.
    Form& form = app.createForm<Form>("frmFoco");
    Panel& panP = make<Panel>("panP", form);
    Edit& edtC = make<Edit>("edtC", panP);
    Edit& edtC2 = make<Edit>("edtC2", panP);
    Panel& panInner = make<Panel>("panInner", panP);
    Edit& edtX = make<Edit>("edtX", panInner);
    Panel& panQ = make<Panel>("panQ", form);
    Edit& edtT = make<Edit>("edtT", panQ);
    Edit& edtE = make<Edit>("edtE", form);

    // Creates the control through the form, so that form.findComponent finds it by name, but
    // places it in the given parent, which decides the container events. It also hooks the control
    // to the trace. The member initialisers can call it because the base fixture is already
    // constructed by then.
    template <typename T>
    T& make(const std::string& name, Control& parent) {
        T& control = form.create<T>(name);
        control.setParent(&parent);
        traceFocus(control);
        return control;
    }

    void SetUp() override {
        app.dispatch([&] { form.show(); });
        user.focus(edtC);
        // Showing the form and focusing edtC may already have logged events, which the tests must
        // not see.
        trace.clear();
    }
};

struct FocusMove {
    const char* from;
    const char* to;
    std::vector<std::string> events;
};

TEST_F(FocusTest, EnterAndExitEventsRunInContainerOrder) {
    // Exits run from the inside out and enters from the outside in, stopping below the container
    // both controls share. From edtX to edtC the shared one is panP, so panInner is left but panP
    // gets no event.
    const std::vector<FocusMove> moves {
        { "edtC", "edtT", { "edtC.exit", "panP.exit", "panQ.enter", "edtT.enter" } },
        { "edtC", "edtC2", { "edtC.exit", "edtC2.enter" } },
        { "edtX", "edtT", { "edtX.exit", "panInner.exit", "panP.exit", "panQ.enter", "edtT.enter" } },
        { "edtE", "edtX", { "edtE.exit", "panP.enter", "panInner.enter", "edtX.enter" } },
        { "edtX", "edtC", { "edtX.exit", "panInner.exit", "edtC.enter" } },
    };
    for (const auto& move : moves) {
        user.focus(*form.findComponent<Control>(move.from));
        // The move to the starting control has its own events, dropped here.
        trace.clear();
        user.focus(*form.findComponent<Control>(move.to));
        EXPECT_EQ(trace, move.events) << move.from << " -> " << move.to;
        EXPECT_EQ(form.activeControl(), form.findComponent(move.to));
    }
}

TEST_F(FocusTest, SilentAbortInExitKeepsTheFocusWithoutMessage) {
    // This replaces the tracing handler set by make(), so the test logs the exit itself.
    edtC.onExit = [&](Control&) {
        trace.push_back("edtC.exit");
        throw data::Abort();
    };
    user.focus(edtT);
    EXPECT_EQ(form.activeControl(), &edtC);
    // The throw ends the move at the first step: panP is not left and panQ is not entered.
    EXPECT_EQ(trace, std::vector<std::string> { "edtC.exit" });
    EXPECT_TRUE(backend.messages().empty());
}

TEST_F(FocusTest, ErrorInContainerExitKeepsTheFocusAndIsShownOnce) {
    panP.onExit = [&](Control&) {
        trace.push_back("panP.exit");
        throw std::runtime_error("Filial deve ser informada.");
    };
    user.focus(edtT);
    // edtC has already run its exit, yet the focus stays there, because the active control changes
    // only after the exits succeed.
    EXPECT_EQ(form.activeControl(), &edtC);
    EXPECT_EQ(trace, (std::vector<std::string> { "edtC.exit", "panP.exit" }));
    ASSERT_EQ(backend.messages().size(), 1u);
    EXPECT_EQ(backend.messages()[0].kind, MessageKind::Error);
    EXPECT_EQ(backend.messages()[0].text, "Filial deve ser informada.");
}

TEST_F(FocusTest, ExitThatRefocusesItselfThenRaisesKeepsTheFocus) {
    edtC.onExit = [&](Control& c) {
        // Focusing the control that is just being left must not start its events again. This
        // handler logs nothing, so an empty trace means that no other event ran.
        c.setFocus();
        throw data::Abort();
    };
    user.focus(edtT);
    EXPECT_EQ(form.activeControl(), &edtC);
    EXPECT_TRUE(trace.empty());
}

TEST_F(FocusTest, ExitThatMovesTheFocusElsewhereEndsTheOriginalMove) {
    edtC.onExit = [&](Control&) {
        trace.push_back("edtC.exit");
        edtE.setFocus();
    };
    user.focus(edtT);
    EXPECT_EQ(form.activeControl(), &edtE);
    // The inner move does not repeat the exit of edtC already in progress. It goes on with
    // panP.exit and edtE.enter, and the outer move then gives up, so neither panQ nor edtT is
    // entered.
    EXPECT_EQ(trace, (std::vector<std::string> { "edtC.exit", "panP.exit", "edtE.enter" }));
}

TEST_F(FocusTest, SetFocusRaisesOnControlsThatCannotTakeIt) {
    struct Case {
        const char* what;
        // Run in the loop just before the check, so that one obstacle at a time is in place.
        std::function<void()> arrange;
        Control* target;
    };
    const std::vector<Case> cases {
        { "disabled control", [&] { edtT.setEnabled(false); }, &edtT },
        { "hidden control", [&] { edtT.setVisible(false); }, &edtT },
        { "control in a disabled panel", [&] { panQ.setEnabled(false); }, &edtT },
        { "control in a hidden panel", [&] { panInner.setVisible(false); }, &edtX },
    };
    for (const auto& c : cases) {
        c.arrange();
        trace.clear();
        // Called outside dispatch so the exception reaches the test. It is raised before any exit
        // runs, which is why the trace stays empty and edtC stays active. A disabled or hidden
        // panel counts for the controls inside it.
        EXPECT_THROW(c.target->setFocus(), std::runtime_error) << c.what;
        EXPECT_EQ(form.activeControl(), &edtC) << c.what;
        EXPECT_TRUE(trace.empty()) << c.what;
        // Undoes whatever the case changed, or the next one could pass because of the previous
        // obstacle.
        for (Control* control : { static_cast<Control*>(&edtT), static_cast<Control*>(&panQ),
                                  static_cast<Control*>(&panInner) }) {
            control->setEnabled(true);
            control->setVisible(true);
        }
    }
}

TEST_F(FocusTest, TabVisitsTabStopsInTabOrderAndSkipsTheOthers) {
    edtC2.setTabStop(false);
    edtT.setEnabled(false);
    std::vector<std::string> visited;
    for (int i = 0; i < 4; ++i) {
        user.pressKey(Key::Tab);
        visited.push_back(form.activeControl()->name());
    }
    // With edtC2 and edtT out, the stops are edtC, edtX and edtE. Tab goes into nested panels and
    // wraps from edtE back to edtC.
    EXPECT_EQ(visited, (std::vector<std::string> { "edtX", "edtE", "edtC", "edtX" }));
    user.pressKey(Key::Tab, Modifier::Shift);
    EXPECT_EQ(form.activeControl(), &edtC);
}

TEST_F(FocusTest, TabOrderCanBeChanged) {
    // Moving edtE to the front pushes panP from 0 to 1. edtT becomes the last stop, so Tab from
    // there wraps round to edtE.
    edtE.setTabOrder(0);
    EXPECT_EQ(edtE.tabOrder(), 0);
    EXPECT_EQ(panP.tabOrder(), 1);
    user.focus(edtT);
    user.pressKey(Key::Tab);
    EXPECT_EQ(form.activeControl(), &edtE);
}

TEST_F(FocusTest, ClickOnButtonMovesTheFocusFirstAndAVetoedExitCancelsTheClick) {
    Button& btn = form.create<Button>("btnOk");
    btn.setParent(&form);
    btn.onClick = [&](Control&) {
        trace.push_back("btnOk.click");
    };
    edtC.onExit = [&](Control&) {
        trace.push_back("edtC.exit");
        throw data::Abort();
    };
    user.click(btn);
    // The focus has to leave edtC before the click handler runs, so the veto also suppresses the
    // click.
    EXPECT_EQ(trace, std::vector<std::string> { "edtC.exit" });
    edtC.onExit = nullptr;
    trace.clear();
    user.click(btn);
    // Clearing onExit removed the tracing of edtC, and the button was not created through make(),
    // so neither shows up here.
    EXPECT_EQ(trace, (std::vector<std::string> { "panP.exit", "btnOk.click" }));
    EXPECT_EQ(form.activeControl(), &btn);
}

TEST_F(FocusTest, FlatButtonClickLeavesTheFocusWhereItIs) {
    SpeedButton& sbt = form.create<SpeedButton>("sbtFiltro");
    sbt.setParent(&form);
    sbt.onClick = [&](Control&) {
        trace.push_back("sbtFiltro.click");
    };
    user.click(sbt);
    EXPECT_EQ(trace, std::vector<std::string> { "sbtFiltro.click" });
    // A speed button does not take the focus, so no exit handler runs and none could veto the
    // click.
    EXPECT_EQ(form.activeControl(), &edtC);
}

TEST_F(FocusTest, ClickOnDisabledOrHiddenControlDoesNothing) {
    SpeedButton& sbt = form.create<SpeedButton>("sbtFiltro");
    sbt.setParent(&panQ);
    sbt.onClick = [&](Control&) {
        trace.push_back("click");
    };
    // The two obstacles are tried separately: first a disabled parent, then the button itself
    // hidden. A user click is ignored in both cases, where setFocus would raise.
    panQ.setEnabled(false);
    user.click(sbt);
    panQ.setEnabled(true);
    sbt.setVisible(false);
    user.click(sbt);
    EXPECT_TRUE(trace.empty());
}

// Builds its own application, because the first showing is what is tested and handlers must be in
// place before it. The backend is declared first so that it outlives the application using it.
TEST(FocusOnShow, ShowingAFormFocusesItsFirstTabStop) {
    HeadlessBackend backend;
    Application app(backend);
    Form& form = app.createForm<Form>("frmPrimeiro");
    Edit& first = form.create<Edit>("edtPrimeiro");
    first.setParent(&form);
    // The first edit is no tab stop, so the focus must pass over it to the second.
    first.setTabStop(false);
    Edit& second = form.create<Edit>("edtSegundo");
    second.setParent(&form);
    int entered = 0;
    second.onEnter = [&](Control&) {
        ++entered;
    };
    app.dispatch([&] { form.show(); });
    EXPECT_EQ(form.activeControl(), &second);
    EXPECT_EQ(entered, 1);
}

} // namespace
} // namespace pqv::ui::test
