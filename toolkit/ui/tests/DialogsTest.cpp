/*
 * Checks message boxes and the way an action's exceptions are handled, without a real window.
 * Answers are queued in the backend first, then a box is opened inside app.dispatch, and the
 * backend's recorded messages or the returned value are compared. The dispatch tests throw from
 * within an action and look at which exceptions become an error box, go to the hook, vanish or
 * pass through. The order matters: a box that opens with no answer queued is itself reported as an
 * error.
 */
#include "UiFixture.h"

#include "toolkit/data/Abort.h"
#include "toolkit/ui/Dialogs.h"
#include "toolkit/ui/ModalResult.h"

#include <stdexcept>

namespace pqv::ui::test {
namespace {

class DialogsTest : public UiFixture {
protected:
    // showMessage takes its caption from this title, as the first test checks.
    void SetUp() override { app.setTitle("Pesquisa de Satisfação"); }
};

TEST_F(DialogsTest, EveryBoxIsRecordedWithKindCaptionTextAndButtons) {
    // Answers are used up in the order the boxes open. They name the button without its
    // accelerator: "Sim" picks "&Sim".
    backend.queueAnswer("OK");
    backend.queueAnswer("Sim");
    backend.queueAnswer("Cancelar");
    app.dispatch([] {
        showMessage("Fechamento realizado com sucesso.");
        messageDlg("Confirma exclusão?", MessageKind::Confirmation,
                   { MessageButton::Yes, MessageButton::No });
        messageBox("Continuar?", "Aviso", MessageBoxFlag::OkCancel | MessageBoxFlag::IconWarning);
    });
    const auto& m = backend.messages();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].kind, MessageKind::Information);
    EXPECT_EQ(m[0].caption, "Pesquisa de Satisfação");
    EXPECT_EQ(m[0].text, "Fechamento realizado com sucesso.");
    EXPECT_EQ(m[0].buttons, std::vector<std::string> { "OK" });
    EXPECT_EQ(m[1].kind, MessageKind::Confirmation);
    // messageDlg is given no caption, so the box is titled by its kind and not by the application.
    EXPECT_EQ(m[1].caption, "Confirmação");
    EXPECT_EQ(m[1].buttons, (std::vector<std::string> { "&Sim", "&Não" }));
    // The answer is recorded as a position among the buttons: "Sim" is 0 here, "Cancelar" is 1 in
    // the last box.
    EXPECT_EQ(m[1].answer, 0);
    EXPECT_EQ(m[2].kind, MessageKind::Warning);
    EXPECT_EQ(m[2].caption, "Aviso");
    EXPECT_EQ(m[2].buttons, (std::vector<std::string> { "OK", "Cancelar" }));
    EXPECT_EQ(m[2].answer, 1);
}

// An index of -1 stands for a box closed without a button. It yields Cancel where there is such a
// button, No on a Yes/No box, and Ok when that is the sole choice.
TEST_F(DialogsTest, AnswersMapToModalResults) {
    struct Case {
        std::vector<MessageButton> buttons;
        int answerIndex;
        int result;
    };
    const std::vector<Case> cases {
        { { MessageButton::Yes, MessageButton::No }, 0, ModalResult::Yes },
        { { MessageButton::Yes, MessageButton::No }, 1, ModalResult::No },
        { { MessageButton::Yes, MessageButton::No }, -1, ModalResult::No }, // Esc on a Yes/No box
        { { MessageButton::Ok, MessageButton::Cancel }, 0, ModalResult::Ok },
        { { MessageButton::Ok, MessageButton::Cancel }, -1, ModalResult::Cancel },
        { { MessageButton::Ok }, -1, ModalResult::Ok },
    };
    for (const auto& c : cases) {
        backend.queueAnswerIndex(c.answerIndex);
        int result = 0;
        app.dispatch([&] { result = messageDlg("?", MessageKind::Confirmation, c.buttons); });
        EXPECT_EQ(result, c.result) << "answer " << c.answerIndex;
    }
}

TEST_F(DialogsTest, WindowsStyleBoxReturnsTheWindowsIds) {
    backend.queueAnswer("Não");
    int result = 0;
    app.dispatch([&] {
        result = messageBox("Apagar?", "Atenção", MessageBoxFlag::YesNo | MessageBoxFlag::IconQuestion);
    });
    // 7 is IDNO in the Windows API, the id callers of the Windows-style function compare with.
    EXPECT_EQ(result, 7);
    EXPECT_EQ(backend.messages().back().kind, MessageKind::Confirmation);
}

// The labels come back as they were passed, "&" included, and an answer may be queued with or
// without it.
TEST_F(DialogsTest, CustomButtonsKeepTheirAcceleratorsAndAnswerByIndex) {
    const std::vector<std::string> buttons { "&Item posicionado", "&Todos itens", "&Cancelar" };
    struct Case {
        std::string answer;
        int index;
    };
    for (const auto& c :
         { Case { "&Todos itens", 1 }, Case { "Item posicionado", 0 }, Case { "Cancelar", 2 } }) {
        backend.queueAnswer(c.answer);
        // Neither a button position nor the -1 of a closed box, so a call that failed inside
        // dispatch would show.
        int index = -5;
        app.dispatch([&] {
            index =
                askWithButtons(MessageKind::Confirmation, "Pesquisa", "Deseja apagar a avaliação?", buttons);
        });
        EXPECT_EQ(index, c.index) << c.answer;
        EXPECT_EQ(backend.messages().back().buttons, buttons);
        EXPECT_EQ(backend.messages().back().text, "Deseja apagar a avaliação?");
    }
    // Unlike messageDlg, askWithButtons hands the -1 on, leaving its meaning to the caller.
    backend.queueAnswerIndex(-1);
    int index = 0;
    app.dispatch([&] { index = askWithButtons(MessageKind::Confirmation, "", "?", buttons); });
    EXPECT_EQ(index, -1);
}

TEST_F(DialogsTest, AQuestionWithoutAScriptedAnswerIsReportedAsAScriptError) {
    app.dispatch([] {
        messageDlg("Confirma?", MessageKind::Confirmation, { MessageButton::Yes, MessageButton::No });
    });
    // The question is recorded first, then the error box that dispatch shows for the failed
    // script.
    ASSERT_EQ(backend.messages().size(), 2u);
    EXPECT_EQ(backend.messages()[1].kind, MessageKind::Error);
    EXPECT_EQ(backend.messages()[1].text, "Nenhuma resposta programada para a caixa \"Confirma?\".");
}

class DispatchTest : public UiFixture {};

// Abort ends the action like other exceptions, but dispatch drops it without a box.
TEST_F(DispatchTest, SilentAbortIsDiscardedAndEndsTheAction) {
    bool after = false;
    app.dispatch([&] {
        throw data::Abort();
        after = true;
    });
    EXPECT_FALSE(after);
    EXPECT_TRUE(backend.messages().empty());
}

TEST_F(DispatchTest, OtherErrorsAreShownOnceEvenFromNestedActions) {
    app.setTitle("Sistema");
    app.dispatch([&] {
        // The inner dispatch deals with its own error and returns normally, so the outer action
        // goes on to its second throw. That gives two boxes, one per error.
        app.dispatch([] { throw std::runtime_error("Conexão recusada"); });
        throw std::runtime_error("Falhou de novo.");
    });
    ASSERT_EQ(backend.messages().size(), 2u);
    EXPECT_EQ(backend.messages()[0].kind, MessageKind::Error);
    // Captioned as every error box is, not with the application's title.
    EXPECT_EQ(backend.messages()[0].caption, "Erro");
    EXPECT_EQ(backend.messages()[1].caption, "Erro");
    EXPECT_EQ(backend.messages()[0].text, "Conexão recusada.");
    EXPECT_EQ(backend.messages()[1].text, "Falhou de novo.");
}

TEST_F(DispatchTest, ErrorTextGetsAFullStopUnlessItEndsInPunctuation) {
    struct Case {
        const char* message;
        const char* shown;
    };
    // A final "." or "!" is kept as it is, but "?" still gets a full stop, and an empty message
    // stays empty.
    for (const auto& c : { Case { "Erro", "Erro." }, Case { "Erro.", "Erro." }, Case { "Erro!", "Erro!" },
                           Case { "Existe?", "Existe?." }, Case { "", "" },
                           Case { "Não há filial", "Não há filial." }, Case { "Sessão", "Sessão." } }) {
        EXPECT_EQ(Application::errorText(c.message), c.shown) << c.message;
    }
}

TEST_F(DispatchTest, ExceptionHookReplacesTheErrorBox) {
    std::vector<std::string> seen;
    app.onException = [&](const std::exception& e) {
        seen.push_back(e.what());
    };
    app.dispatch([] { throw std::runtime_error("x"); });
    // Abort does not reach the hook, so seen keeps the single "x".
    app.dispatch([] { throw data::Abort(); });
    EXPECT_EQ(seen, std::vector<std::string> { "x" });
    EXPECT_TRUE(backend.messages().empty());
}

TEST_F(DispatchTest, ExceptionsOfOtherTypesPassThrough) {
    // Not derived from std::exception, so dispatch lets it through to the caller. The depth must
    // still fall back to 0 on the way out, or later actions would count as nested.
    struct Stop {};
    EXPECT_THROW(app.dispatch([] { throw Stop(); }), Stop);
    EXPECT_EQ(app.dispatchDepth(), 0);
}

} // namespace
} // namespace pqv::ui::test
