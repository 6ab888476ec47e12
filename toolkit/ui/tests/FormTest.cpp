/*
 * Follows forms through creation, showing, modal running, closing and destruction. Most modal
 * tests share one pattern: create the dialog, queue the user's steps in the backend, then call
 * showModal inside app.dispatch, which plays the steps and returns the result. Handlers set by the
 * tests refuse, fail or change a close, and counters or the trace show which events ran. Child
 * windows are covered too, with Ctrl+F4, quitting and activation. A form that frees itself on
 * close lives until the outermost action ends, so the tests check both sides of that moment.
 */
#include "UiFixture.h"

#include "toolkit/data/Abort.h"
#include "toolkit/ui/Button.h"
#include "toolkit/ui/Dialogs.h"
#include "toolkit/ui/Edit.h"
#include "toolkit/ui/Key.h"
#include "toolkit/ui/ModalResult.h"
#include "toolkit/ui/SpeedButton.h"

#include <stdexcept>

namespace pqv::ui::test {
namespace {

// A dialog with a confirm button (modal result OK) and a flat cancel button that closes the form.
class Dialog : public Form {
public:
    Button& btnOk = create<Button>("btnOk");
    SpeedButton& sbtCancel = create<SpeedButton>("sbtCancel");
    Edit& edtValor = create<Edit>("edtValor");

    Dialog() {
        setFormStyle(FormStyle::Dialog);
        setCaption("Diálogo");
        edtValor.setParent(this);
        btnOk.setParent(this);
        btnOk.setModalResult(ModalResult::Ok);
        sbtCancel.setParent(this);
        // close() carries no result of its own, so a modal dialog closed this way returns Cancel.
        sbtCancel.onClick = [this](Control&) {
            close();
        };
    }
};

class FormTest : public UiFixture {};

TEST_F(FormTest, FormFreedWhileAModalDialogRunsIsNotActivatedAgain) {
    Form& owner = shownForm("frmDono");
    int activations = 0;
    // Set after the form is shown, so its first activation is not counted.
    owner.onActivate = [&](Form&) {
        ++activations;
    };
    Dialog& dialog = app.createForm<Dialog>("frmDialogo");
    backend.queueModal([&](Form&) {
        // Destroys the form that was active before the dialog. When the dialog ends, focus must
        // not be handed back to an object that is gone.
        app.destroyComponent(owner);
        user.click(dialog.btnOk);
    });
    int result = 0;
    app.dispatch([&] { result = dialog.showModal(); });
    EXPECT_EQ(result, ModalResult::Ok);
    EXPECT_EQ(activations, 0);
    EXPECT_EQ(app.findComponent("frmDono"), nullptr);
    // The reference is used for its address alone; the form behind it no longer exists.
    EXPECT_NE(app.activeForm(), &owner);
}

TEST_F(FormTest, ShowModalReturnsTheResultOfTheButtonAndOfClose) {
    struct Case {
        const char* what;
        std::function<void(UserInput&, Dialog&)> steps;
        int result;
    };
    // Four ways to end a modal dialog. The last one presses nothing: setting the modal result from
    // code is enough to end the loop.
    const std::vector<Case> cases {
        { "button with modal result", [](UserInput& u, Dialog& d) { u.click(d.btnOk); }, ModalResult::Ok },
        { "close", [](UserInput& u, Dialog& d) { u.click(d.sbtCancel); }, ModalResult::Cancel },
        { "close box", [](UserInput& u, Dialog& d) { u.closeForm(d); }, ModalResult::Cancel },
        { "code", [](UserInput&, Dialog& d) { d.setModalResult(ModalResult::Yes); }, ModalResult::Yes },
    };
    for (const auto& c : cases) {
        Dialog& dialog = app.createForm<Dialog>("frmDialogo");
        backend.queueModal([&](Form&) { c.steps(user, dialog); });
        int result = 0;
        app.dispatch([&] { result = dialog.showModal(); });
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_FALSE(dialog.visible()) << c.what;
        EXPECT_FALSE(dialog.isModal()) << c.what;
        // Frees the name, which the next pass uses again.
        app.destroyComponent(dialog);
    }
}

// With CloseAction::Free the dialog asks for its own destruction while showModal is still running
// on it. The destruction waits for the end of the action, so the result can still be read and
// returned.
TEST_F(FormTest, ResultStaysValidWhenTheDialogFreesItself) {
    Dialog& dialog = app.createForm<Dialog>("frmDialogo");
    dialog.onClose = [](Form&, CloseAction& action) {
        action = CloseAction::Free;
    };
    bool destroyed = false;
    dialog.destroying.connect([&](Component&) { destroyed = true; });
    backend.queueModal([&](Form&) { user.click(dialog.btnOk); });
    int result = 0;
    app.dispatch([&] {
        result = dialog.showModal();
        // Freed only once the user action has ended.
        EXPECT_FALSE(destroyed);
    });
    EXPECT_EQ(result, ModalResult::Ok);
    // The flag was false inside the action and is true once dispatch has returned, which places
    // the destruction at the end of the action.
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(app.findComponent("frmDialogo"), nullptr);
}

// The name is given up at the close, earlier than the object itself, which waits for the end of
// the action. A second dialog can thus take the name within the same action.
TEST_F(FormTest, AFreedFormsNameIsFreeAtOnce) {
    app.dispatch([&] {
        Dialog& first = app.createForm<Dialog>("frmDialogo");
        first.onClose = [](Form&, CloseAction& action) {
            action = CloseAction::Free;
        };
        backend.queueModal([&](Form&) { user.click(first.btnOk); });
        first.showModal();
        EXPECT_EQ(app.findComponent("frmDialogo"), nullptr);
        // The same action opens the dialog again under its name.
        Dialog& second = app.createForm<Dialog>("frmDialogo");
        EXPECT_EQ(app.findComponent("frmDialogo"), &second);
    });
    // The first dialog is gone after the action, and the one left is the second. An error over a
    // doubled name would have left a message box.
    ASSERT_EQ(app.forms().size(), 1u);
    EXPECT_EQ(app.findComponent("frmDialogo"), app.forms()[0]);
    EXPECT_TRUE(backend.messages().empty());
}

// btnOk sets the modal result before its handler runs. When the handler raises, that result has to
// be withdrawn, or the dialog would close although its action failed.
TEST_F(FormTest, AnErrorAfterTheModalResultKeepsTheDialogOpenWithoutAResult) {
    struct Case {
        const char* what;
        std::function<void()> raise;
        std::size_t messages;
    };
    const std::vector<Case> cases {
        { "error", [] { throw std::runtime_error("Falhou"); }, 1 },
        { "silent abort", [] { throw data::Abort(); }, 0 },
    };
    for (const Case& c : cases) {
        // The message count is compared for each case, so boxes of the previous one must go.
        backend.clearMessages();
        Dialog& dialog = app.createForm<Dialog>("frmDialogo");
        dialog.btnOk.onClick = [&](Control&) {
            c.raise();
        };
        backend.queueModal([&](Form&) {
            user.click(dialog.btnOk); // the button gives the result, then its handler raises
            EXPECT_TRUE(dialog.visible()) << c.what;
            EXPECT_EQ(dialog.modalResult(), ModalResult::None) << c.what;
            // Another user action gives a result left behind the chance to end the dialog; it must
            // stay open until the close box is used.
            user.click(dialog.edtValor);
            EXPECT_TRUE(dialog.visible()) << c.what;
            user.closeForm(dialog);
        });
        int result = 0;
        app.dispatch([&] { result = dialog.showModal(); });
        EXPECT_EQ(result, ModalResult::Cancel) << c.what;
        EXPECT_EQ(backend.messages().size(), c.messages) << c.what;
        app.destroyComponent(dialog);
    }
}

TEST_F(FormTest, RefusedCloseKeepsTheModalFormOpen) {
    Dialog& dialog = app.createForm<Dialog>("frmDialogo");
    int closeAttempts = 0;
    dialog.onCloseQuery = [&](Form&, bool& canClose) {
        // The first attempt counts to 1 and is refused, the second counts to 2 and is allowed.
        canClose = ++closeAttempts > 1;
    };
    backend.queueModal([&](Form&) {
        user.click(dialog.btnOk);
        EXPECT_TRUE(dialog.visible());
        // A refused close also takes back the button's Ok. The result returned later is the Cancel
        // of sbtCancel, not a leftover of the first click.
        EXPECT_EQ(dialog.modalResult(), ModalResult::None);
        user.click(dialog.sbtCancel);
    });
    int result = 0;
    app.dispatch([&] { result = dialog.showModal(); });
    EXPECT_EQ(result, ModalResult::Cancel);
    EXPECT_EQ(closeAttempts, 2);
}

TEST_F(FormTest, CloseActionNoneKeepsTheModalFormOpen) {
    Dialog& dialog = app.createForm<Dialog>("frmDialogo");
    bool refuse = true;
    // Here the refusal comes one stage later, in onClose. The first click gets CloseAction::None
    // and clears refuse; the second leaves the proposed action alone, so the dialog closes with
    // Ok.
    dialog.onClose = [&](Form&, CloseAction& action) {
        if (refuse)
            action = CloseAction::None;
        refuse = false;
    };
    backend.queueModal([&](Form&) {
        user.click(dialog.btnOk);
        EXPECT_TRUE(dialog.visible());
        user.click(dialog.btnOk);
    });
    int result = 0;
    app.dispatch([&] { result = dialog.showModal(); });
    EXPECT_EQ(result, ModalResult::Ok);
}

TEST_F(FormTest, ModalLoopShowsTheDefaultCursorAndRestoresTheCallersCursor) {
    Dialog& dialog = app.createForm<Dialog>("frmDialogo");
    // A value no cursor check here expects, so the test fails if the steps did not run.
    int cursorInside = 99;
    backend.queueModal([&](Form&) {
        cursorInside = app.cursor();
        user.click(dialog.btnOk);
    });
    app.dispatch([&] {
        app.setCursor(Cursor::HourGlass);
        dialog.showModal();
        EXPECT_EQ(app.cursor(), Cursor::HourGlass);
        app.setCursor(Cursor::Default);
    });
    EXPECT_EQ(cursorInside, Cursor::Default);
    // The action sets HourGlass, the modal loop switches to Default, its end restores HourGlass,
    // and the action sets Default again.
    EXPECT_EQ(backend.cursorHistory(),
              (std::vector<int> { Cursor::HourGlass, Cursor::Default, Cursor::HourGlass, Cursor::Default }));
}

TEST_F(FormTest, ControlsOfOtherFormsAreOutOfReachWhileADialogIsModal) {
    Form& main = shownForm("frmPrincipal");
    SpeedButton& behind = main.create<SpeedButton>("sbtAtras");
    behind.setParent(&main);
    int clicks = 0;
    behind.onClick = [&](Control&) {
        ++clicks;
    };
    Dialog& dialog = app.createForm<Dialog>("frmDialogo");
    backend.queueModal([&](Form&) {
        // Has no effect, because the form behind is blocked while the dialog runs. The same click
        // after the dialog counts, hence a total of 1.
        user.click(behind);
        user.click(dialog.btnOk);
    });
    app.dispatch([&] { dialog.showModal(); });
    user.click(behind);
    EXPECT_EQ(clicks, 1);
}

TEST_F(FormTest, LifecycleEventsOfAChildWindowRunInOrder) {
    struct Child : Form {
        Child() { setFormStyle(FormStyle::MdiChild); }
    };
    // The handlers are attached to a window that is already visible, so show() brings no "show"
    // entry. The first call activates the window, and the second finds it active and adds nothing.
    auto hook = [this](Form& form) {
        form.onShow = [this](Form&) {
            trace.push_back("show");
        };
        form.onActivate = [this](Form&) {
            trace.push_back("activate");
        };
        form.onClose = [this](Form&, CloseAction& action) {
            // Records the action proposed to the handler before changing it: a child window is
            // offered Minimize, and Free replaces it.
            trace.push_back(action == CloseAction::Minimize ? "close(minimize)" : "close(other)");
            action = CloseAction::Free;
        };
    };
    Child& child = app.createForm<Child>("frmFilho");
    EXPECT_TRUE(child.visible()); // a child window is visible from its creation
    hook(child);
    child.onCreate = nullptr;
    app.dispatch([&] {
        child.show();
        child.show();
    });
    user.closeForm(child);
    EXPECT_EQ(trace, (std::vector<std::string> { "activate", "close(minimize)" }));
    EXPECT_EQ(app.findComponent("frmFilho"), nullptr);
}

TEST_F(FormTest, CtrlF4ClosesTheActiveChildWindowThroughItsCloseHandling) {
    struct Child : Form {
        Child() {
            setFormStyle(FormStyle::MdiChild);
            edtBusca.setParent(this);
        }
        // Declared below the constructor but built before its body runs, so setParent there works
        // on an existing edit.
        Edit& edtBusca = create<Edit>("edtBusca");
    };
    Child& child = app.createForm<Child>("frmFilho");
    bool allow = false;
    child.onCloseQuery = [&](Form&, bool& canClose) {
        trace.push_back("closeQuery");
        canClose = allow;
    };
    child.onClose = [this](Form&, CloseAction& action) {
        trace.push_back("close");
        action = CloseAction::Free;
    };
    // Counts the keys that reach an edit, first in the child window and later in the top-level
    // form.
    int keys = 0;
    child.edtBusca.onKeyDown = [&](Control&, int&, ShiftState) {
        ++keys;
    };
    user.focus(child.edtBusca);
    user.pressKey(Key::F4, Modifier::Ctrl);
    // The refusal stops at the close query: onClose did not run and the window remains for the
    // second try.
    EXPECT_EQ(trace, (std::vector<std::string> { "closeQuery" }));
    EXPECT_EQ(keys, 0); // the key closes before the control sees it
    allow = true;
    user.pressKey(Key::F4, Modifier::Ctrl);
    EXPECT_EQ(trace, (std::vector<std::string> { "closeQuery", "closeQuery", "close" }));
    EXPECT_EQ(app.findComponent("frmFilho"), nullptr);

    // A top-level form is not a child window: the key goes to its control.
    Form& top = shownForm("frmTopo");
    Edit& edit = top.create<Edit>("edtTopo");
    edit.setParent(&top);
    edit.onKeyDown = [&](Control&, int&, ShiftState) {
        ++keys;
    };
    user.focus(edit);
    user.pressKey(Key::F4, Modifier::Ctrl);
    EXPECT_TRUE(top.visible());
    EXPECT_EQ(keys, 1);
}

// Forms are closed starting with the newest. The second form decides the outcome: if it refuses or
// fails, quitting stops there and the first form is not asked.
TEST_F(FormTest, QuittingClosesEveryOpenFormThroughItsCloseHandlingAndStopsAtOneThatStays) {
    struct Child : Form {
        Child() { setFormStyle(FormStyle::MdiChild); }
    };
    // Refuses says no in onCloseQuery, so onClose does not run and the trace stays empty. Raises
    // passes the query and fails in onClose, after its name was recorded.
    enum class Closing { Frees, Refuses, Raises };
    struct Case {
        const char* what;
        Closing second; // how the second form opened takes its close
        bool quits;
        std::vector<std::string> trace;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases {
        { "every form closes", Closing::Frees, true, { "frmSegundo", "frmPrimeiro" }, {} },
        { "a close refused", Closing::Refuses, false, {}, {} },
        { "a close that fails", Closing::Raises, false, { "frmSegundo" }, { "Falha ao gravar a resposta." } },
    };
    for (const Case& c : cases) {
        trace.clear();
        backend.clearMessages();
        Form& hidden = app.createForm<Form>("frmOculto"); // never shown: not closed
        Child& first = app.createForm<Child>("frmPrimeiro");
        Child& second = app.createForm<Child>("frmSegundo");
        // Would add "frmOculto" to the trace if quitting touched a form that was not shown.
        hidden.onClose = [this](Form& sender, CloseAction&) {
            trace.push_back(sender.name());
        };
        first.onClose = [this](Form& sender, CloseAction& action) {
            trace.push_back(sender.name());
            action = CloseAction::Free;
        };
        second.onCloseQuery = [&c](Form&, bool& canClose) {
            canClose = c.second != Closing::Refuses;
        };
        second.onClose = [this, &c](Form& sender, CloseAction& action) {
            trace.push_back(sender.name());
            // Thrown before the action is set, so the form is not freed. The message is shown with
            // a full stop added to this text.
            if (c.second == Closing::Raises)
                throw std::runtime_error("Falha ao gravar a resposta");
            action = CloseAction::Free;
        };
        EXPECT_EQ(user.quit(), c.quits) << c.what;
        EXPECT_EQ(trace, c.trace) << c.what;
        EXPECT_EQ(messageTexts(), c.messages) << c.what;
        // What did not close stays open.
        EXPECT_EQ(app.findComponent("frmPrimeiro") != nullptr, !c.quits) << c.what;
        EXPECT_EQ(app.findComponent("frmSegundo") != nullptr, !c.quits) << c.what;
        // Removes whatever the case left open, as the next one creates forms with the same names.
        // Those that closed are no longer found.
        for (const char* name : { "frmOculto", "frmPrimeiro", "frmSegundo" }) {
            if (Component* left = app.findComponent(name))
                app.destroyComponent(*left);
        }
    }
}

TEST_F(FormTest, QuittingWhileADialogIsModalDoesNothing) {
    Form& child = app.createForm<Form>("frmFilho");
    child.setFormStyle(FormStyle::MdiChild);
    app.dispatch([&] { child.show(); });
    int closes = 0;
    child.onClose = [&](Form&, CloseAction&) {
        ++closes;
    };
    Dialog& dialog = app.createForm<Dialog>("frmDialogo");
    // Starts as true, so the false expected below has to come from the call made while the dialog
    // is modal.
    bool quit = true;
    backend.queueModal([&](Form&) {
        quit = user.quit();
        user.click(dialog.btnOk);
    });
    app.dispatch([&] { dialog.showModal(); });
    EXPECT_FALSE(quit);
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(child.visible());
}

TEST_F(FormTest, CreateEventRunsOnceAndAFailureDestroysTheForm) {
    struct Failing : Form {
        Failing() {
            // Set in the constructor because createForm raises the event before it returns, too
            // early for the caller to attach a handler.
            onCreate = [](Form&) {
                throw std::runtime_error("Falha ao conectar.");
            };
        }
    };
    // createForm is called outside dispatch, so the exception reaches the caller instead of
    // becoming a box, and the half-made form is not left under its name.
    EXPECT_THROW(app.createForm<Failing>("frmFalha"), std::runtime_error);
    EXPECT_EQ(app.findComponent("frmFalha"), nullptr);
}

TEST_F(FormTest, ReturningFromAMessageActivatesATopLevelFormAgainButNotAChildWindow) {
    struct Child : Form {
        Child() { setFormStyle(FormStyle::MdiChild); }
    };
    Form& top = shownForm("frmTopo");
    int topActivations = 0;
    top.onActivate = [&](Form&) {
        ++topActivations;
    };
    app.dispatch([] { showMessage("Olá."); });
    // The handler was attached after the form was shown, so this one activation comes from
    // returning from the message.
    EXPECT_EQ(topActivations, 1);

    Child& child = app.createForm<Child>("frmFilho");
    int childActivations = 0;
    child.onActivate = [&](Form&) {
        ++childActivations;
    };
    app.dispatch([&] { child.show(); });
    app.dispatch([] { showMessage("Olá."); });
    // The count comes from show() alone; the message that followed added nothing, unlike for the
    // top-level form.
    EXPECT_EQ(childActivations, 1);
}

TEST_F(FormTest, RepaintGoesToTheBackend) {
    Form& form = shownForm();
    form.repaint();
    EXPECT_EQ(backend.repaintCount(), 1);
}

TEST_F(FormTest, DialogLeftOpenByItsStepsIsAScriptError) {
    Dialog& dialog = app.createForm<Dialog>("frmDialogo");
    // The steps do nothing, so the dialog is still open when they end. The modal loop is left all
    // the same, and the box names the dialog by its caption, "Diálogo", not by its component name.
    backend.queueModal([](Form&) {});
    app.dispatch([&] { dialog.showModal(); });
    EXPECT_FALSE(dialog.isModal());
    ASSERT_EQ(backend.messages().size(), 1u);
    EXPECT_EQ(backend.messages()[0].text,
              "O diálogo \"Diálogo\" continua aberto depois dos passos programados.");
}

} // namespace
} // namespace pqv::ui::test
