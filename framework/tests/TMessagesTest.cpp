/*
 * Fills a message table with "key|text" rows and checks how texts are looked up, how a question
 * box is built from several keys, and how an error message stops the running action. The box takes
 * its question and its button captions from the same table and answers with a number for the
 * button chosen. The last tests show that a stopping error appears once and then ends the action
 * through a silent abort.
 */
#include "framework/TMessages.h"
#include "framework/MensErro.h"

#include "FrameworkUiFixture.h"
#include "toolkit/data/Abort.h"
#include "toolkit/ui/ModalResult.h"

#include <stdexcept>

namespace pqv::framework {
namespace {

class MessagesTest : public test::FrameworkUiFixture {
protected:
    MessagesTest() {
        // The rows are chosen for their clashes: a key with trailing blanks stands before the same
        // key without them, Canc occurs twice with different texts, and one text contains a bar
        // itself.
        messages.setLines({ "Excl|Confirma exclusão?", "STATUS_N_INF   |Status com brancos na chave.",
                            "STATUS_N_INF|Status da pesquisa deve ser informado.",
                            "Apagar_Aval|Deseja apagar a avaliação?", "P|&Item posicionado", "T|&Todos itens",
                            "Canc|&Cancelar", "Canc|Outro cancelar", "BARRA|a|b" });
    }
    TMessages& messages = app.create<TMessages>("msgPadrao");
};

TEST_F(MessagesTest, MsgGivesTheTextOfTheKey) {
    EXPECT_EQ(messages.Msg("Excl"), "Confirma exclusão?");
    EXPECT_EQ(messages.Msg("P"), "&Item posicionado") << "the accelerator mark stays in the text";
    EXPECT_EQ(messages.Msg("BARRA"), "a|b") << "the text is everything after the first bar";
}

TEST_F(MessagesTest, KeysCompareExactlyAndTheFirstRowWins) {
    // The row with blanks in its key comes first, so a lookup that trimmed keys would return the
    // wrong text here.
    EXPECT_EQ(messages.Msg("STATUS_N_INF"), "Status da pesquisa deve ser informado.");
    EXPECT_EQ(messages.Msg("STATUS_N_INF   "), "Status com brancos na chave.");
    EXPECT_EQ(messages.Msg("Canc"), "&Cancelar");
    EXPECT_THROW(messages.Msg("excl"), std::out_of_range);
}

TEST_F(MessagesTest, AMissingKeyNamesTheKeyAndTheTable) {
    try {
        messages.Msg("NAO_EXISTE");
        FAIL() << "a missing key must raise";
    } catch (const std::out_of_range& error) {
        std::string text = error.what();
        EXPECT_NE(text.find("NAO_EXISTE"), std::string::npos) << text;
        EXPECT_NE(text.find("msgPadrao"), std::string::npos) << text;
    }
}

TEST_F(MessagesTest, LinesRoundTripAndARowWithoutBarIsRefused) {
    std::vector<std::string> lines = messages.lines();
    // Both Canc rows are kept, although a lookup reaches only the first; reading the lines back
    // loses nothing.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "Excl|Confirma exclusão?");
    EXPECT_EQ(lines[8], "BARRA|a|b");
    // The first row is valid and the second is not. The whole table is refused, so the rows must
    // be checked before the old ones are replaced.
    EXPECT_THROW(messages.setLines({ "OK|bom", "sem barra" }), std::invalid_argument);
    EXPECT_EQ(messages.Msg("Excl"), "Confirma exclusão?") << "a refused table leaves the old one";
}

TEST_F(MessagesTest, ShowMsgAlertAsksWithTheKeysTexts) {
    // The answer is queued before the box is shown, because the call below returns only with an
    // answer.
    backend.queueAnswerIndex(0);
    int answer = messages.ShowMsgAlert("Apagar_Aval", ui::MessageKind::Confirmation, { "P", "T", "Canc" }, 0);
    EXPECT_EQ(answer, 10);
    ASSERT_EQ(backend.messages().size(), 1u);
    const ui::RecordedMessage& box = backend.messages()[0];
    EXPECT_EQ(box.kind, ui::MessageKind::Confirmation);
    EXPECT_EQ(box.text, "Deseja apagar a avaliação?");
    EXPECT_EQ(box.buttons, (std::vector<std::string> { "&Item posicionado", "&Todos itens", "&Cancelar" }));
}

TEST_F(MessagesTest, ShowMsgAlertAnswersTenElevenOrOther) {
    struct Case {
        int buttonChosen;
        int expected;
    };
    // The result is 10 plus the position of the button, so the third gives 12. Index -1 stands for
    // a box closed without a button, which gives the Cancel result and not 9.
    for (Case c : { Case { 0, 10 }, Case { 1, 11 }, Case { 2, 12 }, Case { -1, ui::ModalResult::Cancel } }) {
        backend.queueAnswerIndex(c.buttonChosen);
        EXPECT_EQ(messages.ShowMsgAlert("Apagar_Aval", ui::MessageKind::Confirmation, { "P", "T", "Canc" }),
                  c.expected)
            << "button " << c.buttonChosen;
    }
}

TEST_F(MessagesTest, ShowMsgAlertWithAMissingButtonKeyShowsNothing) {
    // X is not in the table. All texts have to be found before the box appears, or the user would
    // see a question whose answer is lost.
    EXPECT_THROW(messages.ShowMsgAlert("Apagar_Aval", ui::MessageKind::Confirmation, { "P", "X" }),
                 std::out_of_range);
    EXPECT_TRUE(backend.messages().empty());
}

TEST_F(MessagesTest, MensErroShowsTheErrorOnceThenAbortsSilently) {
    bool stepAfterCheckRan = false;
    // The dispatch plays the part of the event loop: it catches the abort and shows no second
    // message, while the rest of the action is skipped.
    app.dispatch([&] {
        MensErro(messages.Msg("STATUS_N_INF"), true);
        stepAfterCheckRan = true;
    });
    EXPECT_FALSE(stepAfterCheckRan);
    ASSERT_EQ(backend.messages().size(), 1u) << "the dispatch shows nothing more for the abort";
    EXPECT_EQ(backend.messages()[0].kind, ui::MessageKind::Error);
    EXPECT_EQ(backend.messages()[0].text, "Status da pesquisa deve ser informado.");
    EXPECT_EQ(backend.messages()[0].buttons.size(), 1u);
}

TEST_F(MessagesTest, MensErroRaisesTheSilentAbort) {
    // Outside a dispatch the abort reaches the caller. With false the message is shown just the
    // same, but the code after it goes on.
    EXPECT_THROW(MensErro("Filial deve ser informada.", true), data::Abort);
    EXPECT_NO_THROW(MensErro("Só um aviso.", false));
    EXPECT_EQ(messageTexts(), (std::vector<std::string> { "Filial deve ser informada.", "Só um aviso." }));
}

} // namespace
} // namespace pqv::framework
