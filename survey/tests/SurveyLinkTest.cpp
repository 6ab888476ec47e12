// The command "Enviar pesquisa ao cliente" and its dialog: the link and its QR code, the expiry, copying
// the link and issuing a new one.
#include "survey/tests/SurveySheetFixture.h"

#include "survey/TfrmLinkPesq.h"
#include "toolkit/ui/Key.h"

#include <gmock/gmock.h>

using namespace pqv;
using namespace pqv::survey::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Runs the link command on a headless screen whose server answers come from a script. Each test
// first queues what the server will answer and what the user will do in the dialog, then presses
// Ctrl+K or picks the menu item, because the modal dialog runs inside that action. Checks on the
// dialog's controls therefore sit in the queued steps, while those on recorded calls, clipboard
// and messages follow the action.
constexpr const char* firstLink = "https://pesquisa.example.com.br/pesquisa/AAAA1111";
constexpr const char* secondLink = "https://pesquisa.example.com.br/pesquisa/BBBB2222";

// The value is a two-element array, link first and expiry text second, which success() wraps as {
// true, "", { link, expiry } }.
rpc::Variant linkAnswer(const std::string& link, const std::string& expiry) {
    return testsupport::success(rpc::Variant(rpc::VariantArray { link, expiry }));
}

class SurveyLink : public SurveySheetScreen {
protected:
    // Opens a pending quote's survey page; the server issues the first link.
    void openPendingSurvey() {
        // Opening the screen and showing the page both forget the calls made so far, so a test
        // that checks the recorded calls afterwards sees the link requests alone.
        openWith({ quote("2024000001", "1") }, threeItems(), fourAnswers());
        showSurveyPage();
        recorder->answerNext("GetLinkPesq", linkAnswer(firstLink, "2027-02-03 06:38:13"));
    }
    // The next link dialog runs these steps; it is closed by the key (Enter unless told) afterwards.
    void inLinkDialog(std::function<void(survey::TfrmLinkPesq&)> steps, int closingKey = ui::Key::Return) {
        // The steps run only when the dialog opens, after this function has returned, hence the
        // captures by value.
        backend.queueModal([this, steps, closingKey](ui::Form& opened) {
            auto* dialog = dynamic_cast<survey::TfrmLinkPesq*>(&opened);
            ASSERT_NE(dialog, nullptr);
            // Kept before the steps run, so it holds the link the dialog opened with even if a
            // step asks for a new one, and it outlives the dialog.
            shown = dialog->link();
            steps(*dialog);
            user.pressKey(closingKey);
        });
    }

    survey::SurveyLinkIssued shown;
};

} // namespace

TEST_F(SurveyLink, TheCommandStandsAfterThePageItemsWithCtrlK) {
    survey::TfrmPesqSatisf& screen = open();
    ASSERT_GE(screen.mnuOperacao.items().size(), 5u);
    EXPECT_EQ(screen.mnuOperacao.items().at(0), &screen.mnuOrcamento);
    EXPECT_EQ(screen.mnuOperacao.items().at(1), &screen.mnuPesquisa);
    EXPECT_TRUE(screen.mnuOperacao.items().at(2)->isSeparator());
    EXPECT_EQ(screen.mnuOperacao.items().at(3), &screen.mnuEnviarPesq);
    EXPECT_EQ(screen.mnuEnviarPesq.caption(), "Enviar pesquisa ao cliente");
    // 'K' is 0x4B, so the expected value is 0x404B: the Ctrl bit plus the key.
    EXPECT_EQ(screen.mnuEnviarPesq.shortCut(), 0x4000 + 'K');
    EXPECT_EQ(screen.mnuManutencao.items().back(), &screen.mnuApagarAval);
}

TEST_F(SurveyLink, TheCommandIsOfferedWhereTheSurveyStillTakesAnswers) {
    // The first quote is pending (status 1) and the second closed (status 2), so moving one row on
    // changes the state under test.
    openWith({ quote("2024000001", "1"), quote("2024000002", "2") }, threeItems(), fourAnswers());
    EXPECT_FALSE(form->mnuEnviarPesq.enabled()) << "quote page";
    showSurveyPage();
    EXPECT_TRUE(form->mnuEnviarPesq.enabled()) << "pending survey";
    user.click(form->sbtAlterar);
    EXPECT_FALSE(form->mnuEnviarPesq.enabled()) << "row being edited";
    user.click(form->sbtCancelar);
    EXPECT_TRUE(form->mnuEnviarPesq.enabled()) << "edit cancelled";

    user.selectTab(form->pgcPadrao, form->tshPadrao);
    user.clickNavigator(form->dbnPadrao, ui::NavigateButton::Next);
    // Stops here if the navigator did not move, since the next check would then be about the
    // pending quote.
    ASSERT_EQ(quoteStatus(), "2");
    user.selectTab(form->pgcPadrao, form->tshPesquisa);
    EXPECT_FALSE(form->mnuEnviarPesq.enabled()) << "closed survey";
    // Ctrl+K on a closed survey asks the server nothing.
    recorder->clearCalls();
    user.pressKey('K', ui::Modifier::Ctrl);
    EXPECT_TRUE(recorder->callsOf("GetLinkPesq").empty());
    EXPECT_THAT(errorsShown(), IsEmpty());
}

TEST_F(SurveyLink, CtrlKAsksForTheQuotesLinkAndShowsItWithItsQrCodeAndExpiry) {
    openPendingSurvey();
    inLinkDialog([](survey::TfrmLinkPesq& dialog) {
        EXPECT_EQ(dialog.caption(), "Enviar pesquisa ao cliente");
        EXPECT_EQ(dialog.edtLink.text(), firstLink);
        EXPECT_EQ(dialog.qrcLink.text(), firstLink);
        // The server sends 2027-02-03 06:38:13; the label shows the day first and drops the time.
        EXPECT_EQ(dialog.lblValidade.caption(), "Válido até 03/02/2027");
        EXPECT_EQ(dialog.lblOrcamento.caption(), "Pesquisa do orçamento 2024000001");
    });
    user.pressKey('K', ui::Modifier::Ctrl);

    EXPECT_THAT(errorsShown(), IsEmpty());
    EXPECT_EQ(shown.url, firstLink);
    // Exactly one request is expected, carrying the branch and the number of the current quote.
    EXPECT_THAT(recorder->calls(),
                ElementsAre(server::RecordedCall { "GetLinkPesq", { "0001", "2024000001" } }));
    EXPECT_EQ(recorder->unusedAnswers(), 0u);
}

TEST_F(SurveyLink, CopyPutsTheLinkOnTheClipboardAndEscapeCloses) {
    openPendingSurvey();
    backend.queueModal([this](ui::Form& opened) {
        // A cast to a reference throws if another form opens, so no null check is needed here.
        auto& dialog = dynamic_cast<survey::TfrmLinkPesq&>(opened);
        user.click(dialog.btnCopiar);
        user.pressKey(ui::Key::Escape);
    });
    user.chooseMenu(form->mnuEnviarPesq);

    EXPECT_THAT(errorsShown(), IsEmpty());
    EXPECT_EQ(backend.clipboardText(), firstLink);
}

TEST_F(SurveyLink, ANewLinkIsAskedForAgainAndReplacesTheOneShown) {
    openPendingSurvey();
    // Queued behind the first link: opening the dialog takes the first answer, the button the
    // second.
    recorder->answerNext("GetLinkPesq", linkAnswer(secondLink, "2027-02-04 00:00:00"));
    inLinkDialog([this](survey::TfrmLinkPesq& dialog) {
        // The reply must be waiting before the click, because the click itself raises the
        // question.
        backend.queueAnswer("Sim");
        user.click(dialog.btnNovoLink);
        EXPECT_EQ(dialog.edtLink.text(), secondLink);
        EXPECT_EQ(dialog.qrcLink.text(), secondLink);
        EXPECT_EQ(dialog.lblValidade.caption(), "Válido até 04/02/2027");
        // Copying after the replacement makes the clipboard check below tell the new link from the
        // old one.
        user.click(dialog.btnCopiar);
    });
    user.chooseMenu(form->mnuEnviarPesq);

    EXPECT_THAT(errorsShown(), IsEmpty());
    // Renewing sends the same method and arguments as opening; nothing in the request marks it as
    // a renewal.
    EXPECT_THAT(recorder->calls(),
                ElementsAre(server::RecordedCall { "GetLinkPesq", { "0001", "2024000001" } },
                            server::RecordedCall { "GetLinkPesq", { "0001", "2024000001" } }));
    EXPECT_EQ(backend.clipboardText(), secondLink);
    // The user was told that the link shown stops working.
    ASSERT_FALSE(backend.messages().empty());
    EXPECT_EQ(backend.messages().back().text, "O link atual deixará de funcionar. Gerar um novo link?");
}

TEST_F(SurveyLink, DecliningTheNewLinkKeepsTheOneShownAndAsksNothing) {
    openPendingSurvey();
    inLinkDialog([this](survey::TfrmLinkPesq& dialog) {
        backend.queueAnswer("Não");
        user.click(dialog.btnNovoLink);
        EXPECT_EQ(dialog.edtLink.text(), firstLink);
    });
    user.chooseMenu(form->mnuEnviarPesq);
    // The one call is the opening's own, so declining sent no second request.
    EXPECT_EQ(recorder->callsOf("GetLinkPesq").size(), 1u);
}

TEST_F(SurveyLink, ARefusedLinkShowsTheServersMessageAndNoDialog) {
    // Set up by hand because openPendingSurvey would queue a successful answer ahead of the
    // failure.
    openWith({ quote("2024000001", "1") }, threeItems(), fourAnswers());
    showSurveyPage();
    recorder->answerFailureNext("GetLinkPesq", "A pesquisa deste orçamento está encerrada.");
    // No dialog is queued: one opening would fail the test on the headless backend.
    user.pressKey('K', ui::Modifier::Ctrl);

    EXPECT_THAT(errorsShown(), ElementsAre("A pesquisa deste orçamento está encerrada."));
    EXPECT_EQ(recorder->callsOf("GetLinkPesq").size(), 1u);
}

TEST_F(SurveyLink, ARefusedNewLinkShowsTheMessageAndKeepsTheLinkShown) {
    openPendingSurvey();
    // The opening still gets the first link; this failure meets the request for the new one.
    recorder->answerFailureNext("GetLinkPesq", "Falha no banco de dados: disco cheio");
    inLinkDialog(
        [this](survey::TfrmLinkPesq& dialog) {
            backend.queueAnswer("Sim");
            user.click(dialog.btnNovoLink);
            // Link and expiry are both checked, as a failed renewal must leave the pair unchanged.
            EXPECT_EQ(dialog.edtLink.text(), firstLink);
            EXPECT_EQ(dialog.lblValidade.caption(), "Válido até 03/02/2027");
        },
        ui::Key::Escape);
    user.chooseMenu(form->mnuEnviarPesq);

    // The scripted text has no final period and is shown with one, while the refusal in the
    // previous test, which already ends in a period, is shown as it came.
    EXPECT_THAT(errorsShown(), ElementsAre("Falha no banco de dados: disco cheio."));
    EXPECT_EQ(recorder->callsOf("GetLinkPesq").size(), 2u);
}
