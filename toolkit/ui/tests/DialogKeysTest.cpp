// Enter and Escape on a form: the focused button, the default and the cancel buttons, and the controls
// that keep those keys for themselves.
#include "UiFixture.h"

#include "toolkit/data/DataSet.h"
#include "toolkit/data/DataSource.h"
#include "toolkit/ui/Button.h"
#include "toolkit/ui/DBGrid.h"
#include "toolkit/ui/Edit.h"
#include "toolkit/ui/Key.h"
#include "toolkit/ui/MaskEdit.h"
#include "toolkit/ui/Memo.h"
#include "toolkit/ui/ModalResult.h"
#include "toolkit/ui/Panel.h"
#include "toolkit/ui/SpeedButton.h"

#include <functional>

namespace pqv::ui::test {
namespace {

// Puts an edit, a memo, a masked edit and a grid beside a default button, a cancel button and one
// that is neither, so that one form covers the ways Enter and Escape can go. The handlers write to
// trace, and the tests compare it to learn who got a key and in what order.
class KeysDialog : public Form {
public:
    Edit& edtValor = create<Edit>("edtValor");
    Memo& mmoTexto = create<Memo>("mmoTexto");
    MaskEdit& medCodigo = create<MaskEdit>("medCodigo");
    DBGrid& dbgLista = create<DBGrid>("dbgLista");
    Button& btnOutro = create<Button>("btnOutro");
    Button& btnOk = create<Button>("btnOk");
    Button& btnCancelar = create<Button>("btnCancelar");
    data::DataSet list { "cdsLista" };
    // Takes the address of list, so it has to be declared after it: members are built in
    // declaration order.
    data::DataSource source { &list };
    // A button adds its bare name when pressed, the edit adds "edtValor." and the key's name when
    // a key reaches it.
    std::vector<std::string> trace;

    KeysDialog() {
        setFormStyle(FormStyle::Dialog);
        setCaption("Teclas");
        // The single posted row gives the grid a stored value, "um", for a cancelled edit to
        // return to.
        list.addField("NOME", data::FieldType::Text, 10);
        list.open();
        list.append();
        list.fieldByName("NOME").setAsString("um");
        list.post();
        // The element type is spelled out because pointers to different control classes give a
        // braced list no common type to deduce. The button loop below needs no such help.
        for (Control* c : std::initializer_list<Control*> { &edtValor, &mmoTexto, &medCodigo, &dbgLista,
                                                            &btnOutro, &btnOk, &btnCancelar })
            c->setParent(this);
        // With nothing typed this mask reads as four blanks, the text the Escape case compares
        // with.
        medCodigo.setEditMask("9999;0; ");
        dbgLista.setDataSource(&source);
        // btnOutro gets no modal result, no default and no cancel role, so pressing it leaves a
        // trace entry and an open dialog.
        btnOk.setModalResult(ModalResult::Ok);
        btnOk.setDefault(true);
        btnCancelar.setModalResult(ModalResult::Cancel);
        btnCancelar.setCancel(true);
        for (Button* b : { &btnOutro, &btnOk, &btnCancelar })
            b->onClick = [this](Control& c) {
                trace.push_back(c.name());
            };
        // The handler leaves key unchanged, so it observes the key without swallowing it. When a
        // button takes the key instead, no "edtValor." entry appears.
        edtValor.onKeyDown = [this](Control&, int& key, ShiftState) {
            trace.push_back("edtValor." + keyName(key));
        };
    }
};

class DialogKeysTest : public UiFixture {
protected:
    // Holds a copy of the trace, since the dialog that recorded it is destroyed before the outcome
    // is returned.
    struct Outcome {
        int result;
        bool stayedOpen;
        std::vector<std::string> trace;
    };

    // Runs the dialog modally with the steps; a dialog still open after them is closed by its close box.
    Outcome run(const std::function<void(KeysDialog&)>& prepare,
                const std::function<void(KeysDialog&)>& steps) {
        KeysDialog& dialog = app.createForm<KeysDialog>("frmTeclas");
        prepare(dialog);
        bool stayedOpen = false;
        // The steps must be queued before showModal, which runs them while the dialog is modal and
        // returns after it has closed.
        backend.queueModal([&](Form&) {
            steps(dialog);
            // Read before the close box is used, which would end the dialog and hide the
            // difference. A dialog that already has its result counts as finished even if it is
            // still visible.
            stayedOpen = dialog.visible() && !dialog.modalFinished();
            if (stayedOpen)
                user.closeForm(dialog);
        });
        int result = 0;
        app.dispatch([&] { result = dialog.showModal(); });
        Outcome outcome { result, stayedOpen, dialog.trace };
        app.destroyComponent(dialog);
        return outcome;
    }
};

TEST_F(DialogKeysTest, EnterAndEscapeReachTheRightButtonOrControl) {
    using Trace = std::vector<std::string>;
    auto nothing = [](KeysDialog&) {
    };
    // A Cancel result alone is ambiguous: a dialog the keys left open also ends with Cancel,
    // through the close box in run. stayedOpen tells the two apart.
    struct Case {
        const char* what;
        std::function<void(KeysDialog&)> prepare;
        std::function<void(UserInput&, KeysDialog&)> steps;
        int result;
        bool stayedOpen;
        Trace trace;
    };
    // Each row gets a new dialog, so a changed button role does not carry over. With btnOk
    // disabled, for example, Enter finds no default button, reaches the edit as "edtValor.Enter",
    // and the dialog stays open until run closes it.
    const std::vector<Case> cases {
        { "Enter in an edit presses the default button", nothing,
          [](UserInput& u, KeysDialog& d) { u.pressKey(d.edtValor, Key::Return); }, ModalResult::Ok, false,
          Trace { "btnOk" } },
        { "typed Enter does the same", nothing, [](UserInput& u, KeysDialog& d) { u.type(d.edtValor, "\n"); },
          ModalResult::Ok, false, Trace { "btnOk" } },
        { "Escape presses the cancel button", nothing,
          [](UserInput& u, KeysDialog& d) { u.pressKey(d.edtValor, Key::Escape); }, ModalResult::Cancel,
          false, Trace { "btnCancelar" } },
        { "Enter presses the focused button instead of the default one", nothing,
          [](UserInput& u, KeysDialog& d) { u.pressKey(d.btnOutro, Key::Return); }, ModalResult::Cancel, true,
          Trace { "btnOutro" } },
        { "without a cancel button Escape closes without a choice",
          [](KeysDialog& d) { d.btnCancelar.setCancel(false); },
          [](UserInput& u, KeysDialog& d) { u.pressKey(d.edtValor, Key::Escape); }, ModalResult::Cancel,
          false, Trace {} },
        { "a disabled default button leaves Enter to the edit",
          [](KeysDialog& d) { d.btnOk.setEnabled(false); },
          [](UserInput& u, KeysDialog& d) { u.pressKey(d.edtValor, Key::Return); }, ModalResult::Cancel, true,
          Trace { "edtValor.Enter" } },
        { "a memo keeps Enter and Escape", nothing,
          [](UserInput& u, KeysDialog& d) {
              u.type(d.mmoTexto, "a\nb");
              // Without a control argument the key goes to the focused one, here the memo that was
              // just typed into.
              u.pressKey(Key::Escape);
          },
          ModalResult::Cancel, true, Trace {} },
        { "a masked edit undoes its typing with the first Escape", nothing,
          [](UserInput& u, KeysDialog& d) {
              // The first Escape is used up by restoring the four blanks. The second finds nothing
              // to undo and goes on to btnCancelar, which is why the trace holds a single entry.
              u.type(d.medCodigo, "12");
              u.pressKey(Key::Escape);
              EXPECT_EQ(d.medCodigo.text(), "    ");
              EXPECT_TRUE(d.visible());
              u.pressKey(Key::Escape);
          },
          ModalResult::Cancel, false, Trace { "btnCancelar" } },
        { "a grid keeps Enter while its row is edited", nothing,
          [](UserInput& u, KeysDialog& d) {
              // The line feed is an Enter that the grid keeps. It does not post the row either:
              // the value is "dois" here, and the Escape that follows can still bring back "um".
              u.type(d.dbgLista, "dois\n");
              EXPECT_EQ(d.list.fieldByName("NOME").asString(), "dois");
              u.pressKey(Key::Escape); // cancels the row
              EXPECT_EQ(d.list.fieldByName("NOME").asString(), "um");
              // No edit is pending now, so the same key goes past the grid to the default button.
              u.pressKey(Key::Return);
          },
          ModalResult::Ok, false, Trace { "btnOk" } },
    };
    for (const Case& c : cases) {
        const Outcome outcome = run(c.prepare, [&](KeysDialog& d) { c.steps(user, d); });
        EXPECT_EQ(outcome.result, c.result) << c.what;
        EXPECT_EQ(outcome.stayedOpen, c.stayedOpen) << c.what;
        EXPECT_EQ(outcome.trace, c.trace) << c.what;
    }
}

// Shown without a modal loop, the form has nothing for Escape to end, so the key goes on to the
// edit. In the modal case above the edit did not see it. Enter still presses the default button.
TEST_F(DialogKeysTest, AFormThatIsNotModalStaysOpenOnEscapeWithoutCancelButton) {
    KeysDialog& form = shownForm<KeysDialog>("frmTeclas");
    form.btnCancelar.setCancel(false);
    user.pressKey(form.edtValor, Key::Escape);
    EXPECT_TRUE(form.visible());
    user.pressKey(form.edtValor, Key::Return);
    EXPECT_EQ(form.trace, (std::vector<std::string> { "edtValor.Escape", "btnOk" }));
}

// A dialog whose commands are speed buttons on a panel at its right, as the filter dialogs have them.
class CommandPanelDialog : public Form {
public:
    Edit& edtPrimeiro = create<Edit>("edtPrimeiro");
    Edit& edtSegundo = create<Edit>("edtSegundo");
    Panel& panComandos = create<Panel>("panComandos");
    SpeedButton& sbtConfirma = create<SpeedButton>("sbtConfirma");
    SpeedButton& sbtCancel = create<SpeedButton>("sbtCancel");
    // Holds the pressed commands and the moment edtPrimeiro loses the focus, in the order they
    // happen.
    std::vector<std::string> trace;

    CommandPanelDialog() {
        setFormStyle(FormStyle::Dialog);
        panComandos.setParent(this);
        edtPrimeiro.setParent(this);
        edtSegundo.setParent(this);
        // The panel was added before the edits. Position 2 puts it behind them, so Tab leaves
        // edtSegundo for the first command.
        panComandos.setTabOrder(2);
        for (SpeedButton* button : { &sbtConfirma, &sbtCancel }) {
            button->setParent(&panComandos);
            // Lets Tab stop at the speed button; the cases that walk to the commands depend on it.
            button->setTabFocus(true);
            button->onClick = [this](Control& c) {
                // The suffix is decided at the moment of the press. It separates a command pressed
                // while focused from one reached as default, as cancel or by mouse.
                trace.push_back(c.name() + (focused(c) ? " (focado)" : ""));
                if (&c == &sbtConfirma)
                    setModalResult(ModalResult::Ok);
                else
                    close();
            };
        }
        sbtConfirma.setDefault(true);
        sbtCancel.setCancel(true);
        // Shows whether the focus moved: pressing a key in edtSegundo first takes it from
        // edtPrimeiro, while Escape in edtPrimeiro leaves no exit entry.
        edtPrimeiro.onExit = [this](Control& c) {
            trace.push_back(c.name() + ".exit");
        };
    }
    bool focused(const Control& c) const { return activeControl() == &c; }
};

TEST_F(DialogKeysTest, SpeedButtonsOfACommandPanelAreReachedWithTabAndAreTheDefaultAndCancelCommands) {
    using Trace = std::vector<std::string>;
    struct Case {
        const char* what;
        std::function<void(UserInput&, CommandPanelDialog&)> steps;
        int result;
        Trace trace;
    };
    // In the first row the key goes to edtSegundo, so edtPrimeiro.exit comes first. sbtConfirma
    // then lacks the suffix, because the default command runs without taking the focus.
    const std::vector<Case> cases {
        { "Enter in a criterion presses the default command",
          [](UserInput& u, CommandPanelDialog& d) { u.pressKey(d.edtSegundo, Key::Return); }, ModalResult::Ok,
          Trace { "edtPrimeiro.exit", "sbtConfirma" } },
        { "Escape presses the cancel command",
          [](UserInput& u, CommandPanelDialog& d) { u.pressKey(d.edtPrimeiro, Key::Escape); },
          ModalResult::Cancel, Trace { "sbtCancel" } },
        { "Tab goes on from the criteria to the commands, Enter presses the focused one",
          [](UserInput& u, CommandPanelDialog& d) {
              u.focus(d.edtSegundo);
              u.pressKey(Key::Tab);
              EXPECT_TRUE(d.focused(d.sbtConfirma));
              u.pressKey(Key::Tab);
              EXPECT_TRUE(d.focused(d.sbtCancel));
              u.pressKey(Key::Return);
          },
          ModalResult::Cancel, Trace { "edtPrimeiro.exit", "sbtCancel (focado)" } },
        { "Space presses the focused command",
          [](UserInput& u, CommandPanelDialog& d) {
              u.focus(d.edtSegundo);
              u.pressKey(Key::Tab);
              u.pressKey(Key::Space);
          },
          ModalResult::Ok, Trace { "edtPrimeiro.exit", "sbtConfirma (focado)" } },
        { "a click leaves the focus where it is",
          [](UserInput& u, CommandPanelDialog& d) {
              // A mouse press runs the command without focusing it, so the trace has neither an
              // exit entry nor the suffix.
              u.click(d.sbtConfirma);
              EXPECT_TRUE(d.focused(d.edtPrimeiro));
          },
          ModalResult::Ok, Trace { "sbtConfirma" } },
    };
    for (const Case& c : cases) {
        CommandPanelDialog& dialog = app.createForm<CommandPanelDialog>("frmComandos");
        backend.queueModal([&](Form&) {
            c.steps(user, dialog);
            // Closes a dialog its steps failed to end, so that the row fails on its own result or
            // trace.
            if (dialog.visible() && !dialog.modalFinished())
                user.closeForm(dialog);
        });
        int result = 0;
        app.dispatch([&] { result = dialog.showModal(); });
        EXPECT_EQ(result, c.result) << c.what;
        // The trace belongs to the dialog and has to be compared before the dialog is destroyed.
        EXPECT_EQ(dialog.trace, c.trace) << c.what;
        app.destroyComponent(dialog);
    }
}

} // namespace
} // namespace pqv::ui::test
