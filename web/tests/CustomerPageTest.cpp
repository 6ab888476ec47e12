/*
 * Drives the customer's survey page over HTTP and checks both the HTML that comes back and what
 * the store holds afterwards. A test takes a path from linkPath, fetches the page, has formFrom
 * fill in the form found in that body, and posts it with the cookie of the same answer. Body and
 * cookie belong together, because the hidden token has to match the cookie. The recorded result is
 * read back as code, observation and operator, where CLIENTE marks what came through the page and
 * ANA what an operator entered.
 */
#include "web/tests/support/WebFixture.h"

#include "web/Html.h"

#include "appserver/model/SurveyChange.h"

#include <gmock/gmock.h>

namespace pqv::web::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// TEST_P only declares tests on a parameterised fixture; gtest runs them once the suite is
// instantiated. The instantiation at the end of the namespace therefore has to stay, and a further
// fixture class needs one of its own.
class CustomerPageTest : public WebFixture {};

// The page is compared as one HTML string, so fragments must occur verbatim, attribute order
// included; a change of markup has to be repeated here. The chosen quote has an answer and an
// observation for I1 and nothing for I2, which lets a single fetch cover both the filled and the
// empty state.
TEST_P(CustomerPageTest, PageShowsTheEventTheIndicatorsInOrderAndWhatIsRecorded) {
    const HttpAnswer page = get(linkPath("2024000002"));
    ASSERT_EQ(page.status, 200u) << page.body;
    EXPECT_EQ(page.header("content-type"), "text/html; charset=utf-8");
    const std::string& html = page.body;
    EXPECT_THAT(html, HasSubstr("<html lang=\"pt-BR\">"));
    EXPECT_THAT(html, HasSubstr("Buffet Sabor &amp; Arte"));
    EXPECT_THAT(html, HasSubstr("evento nº 2024000002"));
    EXPECT_THAT(html, HasSubstr("15/06/2024 · Casamento · Matriz São Paulo"));
    // Indicators in tree-code order, each a fieldset whose legend is its text.
    const auto first = html.find("<legend>Pontualidade da equipe</legend>");
    // Offsets in the HTML stand for the order on the page, so each legend has to be found further
    // on than the one before it.
    const auto second = html.find("<legend>Recomendaria nossos serviços?</legend>");
    const auto third = html.find("<legend>Nota geral do evento</legend>");
    ASSERT_NE(first, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    // The allowed answers as labelled radio buttons in their order, the recorded one checked.
    EXPECT_THAT(html, HasSubstr("<input type=\"radio\" id=\"r1_1\" name=\"resposta_I1\" value=\"BO\" checked>"
                                "<label for=\"r1_1\">Bom</label>"));
    EXPECT_LT(html.find("value=\"OT\""), html.find("value=\"BO\""));
    EXPECT_LT(html.find("value=\"BO\""), html.find("value=\"RU\""));
    EXPECT_LT(html.find("value=\"SI\""), html.find("value=\"NA\""));
    // I2 has nothing recorded, so its option must not start out checked; a browser would send a
    // preselected button as a choice the customer never made.
    EXPECT_THAT(html, Not(HasSubstr("value=\"SI\" checked")));
    EXPECT_THAT(html, HasSubstr("<label class=\"rotulo\" for=\"o1\">Observação (opcional)</label>"));
    EXPECT_THAT(html, HasSubstr("maxlength=\"200\" id=\"o1\" name=\"observacao_I1\">Equipe chegou 10 minutos "
                                "antes</textarea>"));
    EXPECT_THAT(html, Not(HasSubstr("<script")));
    // The security headers of every page, and the form token in a cookie of this path only.
    EXPECT_EQ(page.header("content-security-policy"),
              "default-src 'self'; frame-ancestors 'none'; form-action 'self'; base-uri 'none'");
    EXPECT_EQ(page.header("x-content-type-options"), "nosniff");
    EXPECT_EQ(page.header("referrer-policy"), "no-referrer");
    EXPECT_EQ(page.header("cache-control"), "no-store");
    // MatchesRegex has to match the entire header, so this also establishes that the cookie has no
    // Secure attribute over plain HTTP. TlsFrontTest expects that attribute when the front speaks
    // TLS.
    EXPECT_THAT(page.header("set-cookie"),
                ::testing::MatchesRegex("pqv_formulario=[A-Za-z0-9_-]{43}; Path=/pesquisa/; HttpOnly; "
                                        "SameSite=Strict"));
    // The hidden field repeats the cookie's value without the name in front. A post whose two
    // copies differ is answered with 403.
    EXPECT_EQ(fieldValue(html, "formulario"), cookieOf(page).substr(std::string("pqv_formulario=").size()));

    // The stylesheet is fetched without link or cookie. It has to come from the same origin, since
    // the policy above allows nothing but 'self'.
    const HttpAnswer style = get("/pesquisa.css");
    EXPECT_EQ(style.status, 200u);
    EXPECT_EQ(style.header("content-type"), "text/css; charset=utf-8");
    EXPECT_THAT(style.body, HasSubstr("max-width"));
}

// One case of a submission: what the customer changes on the page, and what the store holds afterwards.
struct SubmissionCase {
    const char* name;
    // Control name and new value for each control the customer touches; the rest is sent as the
    // page showed it. With resposta_I1 set to OT alone, the observation of I1 travels along
    // unchanged and the store ends with "OT|Equipe chegou 10 minutos antes|CLIENTE".
    std::vector<std::pair<std::string, std::string>> fields;
    unsigned status;
    // A piece of the answer's text, written here unescaped; the test escapes it before searching,
    // as the page does with its texts.
    std::string pageSays;
    // Indicator → "CODE|observation|operator" after the submission.
    std::vector<std::pair<std::string, std::string>> stored;
};

// Posts one form for each case and compares the store afterwards. The accepted cases show that an
// indicator changes hands only if its values change: I1 sent again as BO keeps ANA, while OT turns
// the operator into CLIENTE. The refused cases put a valid SI for I2 beside one bad field and
// expect I2 to stay empty, so a partial write would be noticed.
TEST_P(CustomerPageTest, SubmissionsGoThroughTheSurveyRulesWholeOrNotAtAll) {
    const std::string before = "BO|Equipe chegou 10 minutos antes|ANA";
    // The four bytes are the UTF-8 form of U+1F600, the code point that the refusal has to name.
    // Windows-1252 has no character for it.
    const std::string emoji = "Adorei \xF0\x9F\x98\x80";
    // Stored values may lack a part: an observation without an answer gives an empty code before
    // the first bar, an answer without an observation gives two bars in a row. The line break goes
    // out as CR LF, the way browsers send a textarea, and is expected back as a single LF.
    const std::vector<SubmissionCase> cases {
        { "one answer",
          { { "resposta_I2", "SI" } },
          200,
          "Suas respostas foram registradas.",
          { { "I1", before }, { "I2", "SI||CLIENTE" }, { "I3", "" } } },
        { "every answer",
          { { "resposta_I1", "OT" }, { "resposta_I2", "NA" }, { "resposta_I3", "5" } },
          200,
          "Suas respostas foram registradas.",
          { { "I1", "OT|Equipe chegou 10 minutos antes|CLIENTE" },
            { "I2", "NA||CLIENTE" },
            { "I3", "5||CLIENTE" } } },
        { "an observation, lines and accents",
          { { "observacao_I3", "Comida ótima & \"farta\"\r\nVoltaremos" } },
          200,
          "Suas respostas foram registradas.",
          { { "I1", before }, { "I3", "|Comida ótima & \"farta\"\nVoltaremos|CLIENTE" } } },
        { "nothing changed",
          { { "resposta_I1", "BO" } },
          200,
          "Suas respostas foram registradas.",
          { { "I1", before }, { "I2", "" } } },
        { "a text outside Windows-1252, with a valid answer beside it",
          { { "resposta_I2", "SI" }, { "observacao_I3", emoji } },
          422,
          "contém um caractere que não pode ser gravado (U+1F600",
          { { "I1", before }, { "I2", "" }, { "I3", "" } } },
        { "an observation longer than the field",
          { { "resposta_I2", "SI" }, { "observacao_I1", std::string(201, 'a') } },
          422,
          "tem 201 caracteres; o limite é 200.",
          { { "I1", before }, { "I2", "" } } },
        { "an answer that is not one of the options",
          { { "resposta_I2", "SI" }, { "resposta_I1", "XX" } },
          422,
          "não é uma das opções",
          { { "I1", before }, { "I2", "" } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on the survey as the fixture has it.
        TearDown();
        SetUp();
        // The link is issued anew in each round, because the reset above has replaced the fixture
        // that the previous one came from.
        const std::string path = linkPath("2024000002");
        const HttpAnswer page = get(path);
        // A failed ASSERT leaves the whole test and not just this case; a form built from an error
        // page would tell nothing.
        ASSERT_EQ(page.status, 200u);
        const HttpAnswer answer = post(path, cookieOf(page), formFrom(page.body, c.fields));
        EXPECT_EQ(answer.status, c.status) << answer.body;
        EXPECT_THAT(answer.body, HasSubstr(Html::escape(c.pageSays)));
        for (const auto& [indicator, expected] : c.stored)
            EXPECT_EQ(stored("2024000002", indicator), expected) << indicator;
        // A refused form comes back as the customer left it, to be corrected.
        if (c.status == 422) {
            // This holds because each case with status 422 also sends resposta_I2 as SI. A new
            // refused case without that field would fail here.
            EXPECT_THAT(answer.body, HasSubstr("value=\"SI\" checked"));
            EXPECT_THAT(answer.body, HasSubstr("Nada foi gravado."));
            for (const auto& [name, value] : c.fields) {
                // Only observations are searched for by value. A refused code such as XX belongs
                // to no option, so there is no radio button that could show it.
                if (name.starts_with("observacao_")) {
                    EXPECT_THAT(answer.body, HasSubstr(">" + Html::escape(value) + "</textarea>"));
                }
            }
        }
    }
}

// Sends forms built from two fetches of the same page. What decides is how the values the page was
// rendered with, the values asked for and the values now stored relate to each other.
TEST_P(CustomerPageTest, ResubmittingTheSameFormAppliesItOnceAndAnOlderFormIsAConflict) {
    const std::string path = linkPath("2024000002");
    const HttpAnswer page = get(path);
    const std::string cookie = cookieOf(page);
    const std::string form = formFrom(page.body, { { "resposta_I2", "TV" } });
    EXPECT_EQ(post(path, cookie, form).status, 200u);
    // By now the store holds TV although this page was rendered with I2 empty. TV is also what the
    // form asks for, so the repeat is answered as a success, as after a double click or a reload.
    EXPECT_EQ(post(path, cookie, form).status, 200u);
    EXPECT_EQ(stored("2024000002", "I2"), "TV||CLIENTE");
    // The customer comes back and changes the answer again from a fresh page.
    const HttpAnswer again = get(path, cookie);
    EXPECT_THAT(again.body, HasSubstr("value=\"TV\" checked"));
    // The second GET sent the cookie along, and the form it returned is posted with that same
    // cookie. The page therefore has to keep the token of a cookie it receives; a new one would
    // end in 403.
    EXPECT_EQ(post(path, cookie, formFrom(again.body, { { "resposta_I2", "SI" } })).status, 200u);
    EXPECT_EQ(stored("2024000002", "I2"), "SI||CLIENTE");
    // The first page, sent again with another answer, no longer matches what is stored.
    const HttpAnswer stale = post(path, cookie, formFrom(page.body, { { "resposta_I2", "NA" } }));
    // The page showed I2 empty, the form asks for NA and the store holds SI. The stored value is
    // neither the one shown nor the one wanted, hence the conflict.
    EXPECT_EQ(stale.status, 409u);
    EXPECT_EQ(stored("2024000002", "I2"), "SI||CLIENTE");
}

// Lets an operator write through the service between the customer's GET and POST. The form then
// rests on values for I1 that are no longer stored.
TEST_P(CustomerPageTest, AnswerChangedMeanwhileByAnOperatorIsNotOverwrittenAndThePageShowsIt) {
    const std::string path = linkPath("2024000002");
    const HttpAnswer page = get(path);
    // An operator changes I1 while the customer is on the page.
    const auto sheet = service().GetPesqSatisf("0001", "2024000002").value;
    const auto& item = sheet.front();
    // The first item of the sheet is taken to be I1. The check stops the test if the order
    // changes, before another indicator gets modified.
    ASSERT_EQ(item.indicatorKey, "I1");
    appserver::SurveyItemValues original { item.branchCode,   item.quoteNumber,
                                           item.indicatorKey, item.answerCode,
                                           item.answerText,   item.observation,
                                           item.operatorCode, "" };
    // The previous and the new values both start as what was read, so the three assignments below
    // are the only differences between them.
    appserver::SurveyChange change { appserver::SurveyChange::Kind::Modification, original, original };
    change.current.answerCode = "RU";
    change.current.answerText = "Ruim";
    change.current.observation = "Atrasou";
    ASSERT_TRUE(service().SetPesqSatisf("ANA", { change }).success());

    const HttpAnswer answer =
        post(path, cookieOf(page), formFrom(page.body, { { "resposta_I1", "OT" }, { "resposta_I2", "SI" } }));
    // Only I1 was changed by the operator, yet the SI for I2 has to be dropped with it: one
    // conflicting indicator refuses the entire form.
    EXPECT_EQ(answer.status, 409u);
    EXPECT_THAT(answer.body, HasSubstr("nossa equipe registrou outras respostas"));
    // The conflict page shows the operator's RU, not the customer's OT, unlike a 422 page, which
    // keeps what was typed.
    EXPECT_THAT(answer.body, HasSubstr("value=\"RU\" checked"));
    EXPECT_THAT(answer.body, HasSubstr(">Atrasou</textarea>"));
    EXPECT_EQ(stored("2024000002", "I1"), "RU|Atrasou|ANA");
    EXPECT_EQ(stored("2024000002", "I2"), "");
}

// Fetches the page before and after the survey is closed. The closed page has no form, so the
// earlier fetch is the only source of a form and a cookie for the late post.
TEST_P(CustomerPageTest, ClosedSurveyShowsTheRecordedAnswersReadOnlyAndTakesNothing) {
    const std::string path = linkPath("2024000005");
    const HttpAnswer open = get(path);
    ASSERT_TRUE(service().SetFecharPesq("2", "0001", "2024000005", "02").success());
    const HttpAnswer page = get(path, cookieOf(open));
    EXPECT_EQ(page.status, 200u);
    EXPECT_THAT(page.body, HasSubstr("<h2 class=\"encerrada\">Pesquisa encerrada</h2>"));
    EXPECT_THAT(page.body, HasSubstr("<p class=\"resposta\">Ótimo</p>"));
    EXPECT_THAT(page.body, Not(HasSubstr("<form")));
    EXPECT_THAT(page.body, Not(HasSubstr("<input")));
    // Token and cookie match here, so the refusal is due to the closed survey and not to the token
    // check.
    const HttpAnswer answer = post(path, cookieOf(open), formFrom(open.body, { { "resposta_I1", "RU" } }));
    EXPECT_EQ(answer.status, 409u);
    EXPECT_THAT(answer.body, HasSubstr("Pesquisa encerrada"));
    EXPECT_EQ(stored("2024000005", "I1"), "OT||ANA");
}

// Requests links that fail for different reasons and compares each body with the first one, so
// that an answer does not reveal whether a link ever existed.
TEST_P(CustomerPageTest, UnknownExpiredReplacedOrMalformedLinksGetOneAndTheSamePage) {
    const std::string replaced = linkPath("2024000002");
    // A second link for the same quote takes the place of the first, which stops working at once
    // and not only when its time is up.
    const std::string current = linkPath("2024000002");
    const std::string expiring = linkPath("2024000001");
    setNow("2025-03-05 04:05:06"); // 30 days later: the links issued above expire now
    const std::string unknown = "/pesquisa/" + std::string(43, 'A');
    const std::vector<std::string> invalid { replaced,        expiring,
                                             current,         unknown,
                                             "/pesquisa/abc", "/pesquisa/" + std::string(43, '%'),
                                             "/pesquisa/",    current + "?x=1" };
    std::string firstBody;
    for (const auto& path : invalid) {
        const HttpAnswer page = get(path);
        EXPECT_EQ(page.status, 404u) << path;
        EXPECT_THAT(page.body, HasSubstr("<title>Link inválido ou expirado</title>")) << path;
        if (firstBody.empty())
            firstBody = page.body;
        EXPECT_EQ(page.body, firstBody) << path;
        EXPECT_EQ(page.header("cache-control"), "no-store");
    }
    // One second before the end the newer link works again: it is valid at 04:05:05 and expired at
    // 04:05:06. The older one still fails although its time has not run out, which shows that it
    // was refused for being replaced.
    setNow("2025-03-05 04:05:05");
    EXPECT_EQ(get(current).status, 200u);
    EXPECT_EQ(get(replaced).status, 404u);
}

// Quote number 2024000001 exists in branches 0001 and 0002, so the number alone does not identify
// a survey. The last check would catch a write that ignored the branch.
TEST_P(CustomerPageTest, LinkOpensTheQuoteOfItsOwnBranchOnly) {
    const std::string path = linkPath("2024000001", "0002");
    const HttpAnswer page = get(path);
    ASSERT_EQ(page.status, 200u);
    EXPECT_THAT(page.body, HasSubstr("value=\"SI\" checked"));
    EXPECT_THAT(page.body, HasSubstr("Filial Campinas"));
    EXPECT_EQ(post(path, cookieOf(page), formFrom(page.body, { { "resposta_I1", "OT" } })).status, 200u);
    EXPECT_EQ(stored("2024000001", "I1", "0002"), "OT||CLIENTE");
    EXPECT_EQ(stored("2024000001", "I1", "0001"), "");
}

TEST_P(CustomerPageTest, PostWithoutTheFormTokenOfItsCookieIsRefused) {
    const std::string path = linkPath("2024000002");
    const HttpAnswer page = get(path);
    const std::string form = formFrom(page.body, { { "resposta_I2", "SI" } });
    // As long as a real token and made of permitted characters, so it is refused for its value and
    // not for its shape.
    const std::string otherCookie = "pqv_formulario=" + std::string(43, 'B');
    struct Case {
        const char* name;
        std::string cookie;
        std::string body;
        std::string contentType;
        unsigned status;
    };
    // Each case spoils one part of a request that is otherwise good. In the last one G is not a
    // hexadecimal digit, and the bad escape refuses the whole body, including the valid answer in
    // front of it.
    const std::vector<Case> cases {
        { "no cookie", "", form, "application/x-www-form-urlencoded", 403 },
        { "another cookie", otherCookie, form, "application/x-www-form-urlencoded", 403 },
        { "no token in the form", cookieOf(page), "resposta_I2=SI", "application/x-www-form-urlencoded",
          403 },
        { "not a form", cookieOf(page), form, "text/plain", 415 },
        { "a bad escape", cookieOf(page), form + "&observacao_I1=%G1", "application/x-www-form-urlencoded",
          400 },
    };
    for (const auto& c : cases) {
        const HttpAnswer answer = post(path, c.cookie, c.body, c.contentType);
        EXPECT_EQ(answer.status, c.status) << c.name;
        EXPECT_EQ(stored("2024000002", "I2"), "") << c.name;
    }
    // The untouched form still passes with its own cookie, so the refusals above came from the
    // spoiled parts and did not use up the token.
    EXPECT_EQ(post(path, cookieOf(page), form).status, 200u);
}

// Puts markup into the names, the indicator text, an answer code, an answer text and an
// observation of a branch of its own, because each of them reaches the page at a different place.
TEST_P(CustomerPageTest, EveryTextFromTheStoreIsEscaped) {
    const std::string hostile = "<script>alert('x')</script> & \"aspas\"";
    appserver::Catalog catalog;
    catalog.branches = { { "0009", "<b>Filial</b> & 'Cia'" } };
    catalog.clients = { { "C09", "Cliente" } };
    catalog.serviceTypes = { { "009", "Serviço" } };
    catalog.eventTypes = { { "09", "<img src=x onerror=alert(1)>" } };
    catalog.indicators = { { "I9", "09.01.01", hostile, 0 } };
    catalog.allowedAnswers = { { "I9", "X\"Y", "<i>Bom</i> & \"ótimo\"" } };
    store().insertCatalog(catalog);
    store().insertQuotes({ { "0009", "2024000009", "01", "20240101", "09", "009", "C09", "A",
                             appserver::SurveyStatus::Pending } },
                         { { "0009", "2024000009", "I9", std::nullopt, "</textarea><script>x()</script>",
                             "ANA", "2025-01-01 00:00:00" } });
    const HttpAnswer page = get(linkPath("2024000009", "0009"));
    ASSERT_EQ(page.status, 200u) << page.body;
    // Each fragment would appear only if a text went out raw. The last one is an attribute that a
    // quote inside the code would end early; the one before it is an observation breaking out of
    // its textarea.
    for (const char* raw : { "<script", "<b>", "<img", "<i>", "</textarea><", "value=\"X\"Y\"" })
        EXPECT_THAT(page.body, Not(HasSubstr(raw))) << raw;
    EXPECT_THAT(page.body,
                HasSubstr("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;aspas&quot;"));
    EXPECT_THAT(page.body, HasSubstr("&lt;b&gt;Filial&lt;/b&gt; &amp; &#39;Cia&#39;"));
    EXPECT_THAT(page.body, HasSubstr("&lt;img src=x onerror=alert(1)&gt;"));
    EXPECT_THAT(page.body, HasSubstr("value=\"X&quot;Y\""));
    EXPECT_THAT(page.body, HasSubstr("&lt;i&gt;Bom&lt;/i&gt; &amp; &quot;ótimo&quot;"));
    // The escaped closing tag comes first as text, and the real one follows it and ends the field.
    EXPECT_THAT(page.body, HasSubstr("&lt;/textarea&gt;&lt;script&gt;x()&lt;/script&gt;</textarea>"));
}

PQV_WEB_FOR_EVERY_STORE(CustomerPageTest);

} // namespace
} // namespace pqv::web::testing
