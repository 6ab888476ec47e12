/*
 * Builds the survey's pages as complete HTML strings and keeps no state between calls. Each public
 * page method makes its own Html, calls begin, adds its content, calls end and hands the text over
 * with take. Fixed markup is streamed in as it is, while values from the model or the caller go
 * through text or attribute, and a new value must take the same way. The form's field names are
 * the ones SurveySubmission::plan looks up.
 */
#include "web/SurveyPages.h"

#include "web/Html.h"

namespace pqv::web {

namespace {

// Leaves html, body and main open, so a page must finish with end. The style sheet's address is
// written out here and has to stay equal to SurveyPages::stylesheetPath. A linked sheet from the
// same origin passes the policy "default-src 'self'" that WebSession sends; an inline style would
// not.
void begin(Html& html, std::string_view title) {
    html << "<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<meta name=\"referrer\" content=\"no-referrer\">\n<title>";
    html.text(title);
    html << "</title>\n<link rel=\"stylesheet\" href=\"/pesquisa.css\">\n</head>\n<body>\n<main>\n";
}

void end(Html& html) {
    html << "</main>\n</body>\n</html>\n";
}

// With company "A" and branch "Centro" the title is "A" and the line below ends in "· Centro".
// Without a company the title is "Centro" and the line stops at the event type, so the branch is
// not shown twice.
void heading(Html& html, const SurveyPageModel& model) {
    html << "<header>\n<h1>";
    html.text(model.company.empty() ? model.branchName : model.company);
    html << "</h1>\n<p class=\"evento\">Pesquisa de Satisfação do evento nº ";
    html.text(model.quoteNumber);
    html << "</p>\n<p class=\"evento\">";
    html.text(model.eventDate);
    html << " · ";
    html.text(model.eventType);
    if (!model.company.empty() && !model.branchName.empty()) {
        html << " · ";
        html.text(model.branchName);
    }
    html << "</p>\n</header>\n";
}

void notice(Html& html, const SurveyPageModel& model) {
    if (model.notice == SurveyPageModel::Notice::None)
        return;
    html << "<p class=\"aviso\" role=\"alert\">";
    html.text(model.noticeText);
    html << "</p>\n";
}

// The first answer with the chosen code gives the text; a code that matches none of them, or an
// empty list, gives "Sem resposta".
std::string answerText(const PageIndicator& indicator) {
    for (const auto& answer : indicator.answers)
        if (answer.code == indicator.chosenCode)
            return answer.text;
    return "Sem resposta";
}

void readOnlyIndicator(Html& html, const PageIndicator& indicator) {
    html << "<section class=\"indicador\">\n<h2>";
    html.text(indicator.text);
    html << "</h2>\n<p class=\"resposta\">";
    html.text(answerText(indicator));
    html << "</p>\n";
    if (!indicator.observation.empty()) {
        html << "<p class=\"observacao\">";
        html.text(indicator.observation);
        html << "</p>\n";
    }
    html << "</section>\n";
}

// The position makes the element ids, which tie each label to its input and must be unique in the
// page; the key makes the field names, which tell the server the item. At position 2 the second
// answer has the id "r2_1" and the observation box "o2".
void editableIndicator(Html& html, const PageIndicator& indicator, std::size_t position) {
    const std::string id = std::to_string(position);
    html << "<fieldset class=\"indicador\">\n<legend>";
    html.text(indicator.text);
    html << "</legend>\n<input type=\"hidden\"";
    // The version comes back with the form, and plan compares it with the stored row's to notice a
    // change made since the page was built.
    html.attribute("name", "versao_" + indicator.key).attribute("value", indicator.version);
    html << ">\n<div class=\"opcoes\">\n";
    for (std::size_t k = 0; k < indicator.answers.size(); ++k) {
        const auto& answer = indicator.answers[k];
        const std::string answerId = "r" + id + "_" + std::to_string(k);
        // The input must stay directly before its label, because the style sheet marks the chosen
        // option through "input:checked + label". The radios of an item share one name, so the
        // browser allows one choice among them and sends no field at all when none is chosen.
        html << "<div class=\"opcao\"><input type=\"radio\"";
        html.attribute("id", answerId)
            .attribute("name", "resposta_" + indicator.key)
            .attribute("value", answer.code);
        if (answer.code == indicator.chosenCode)
            html << " checked";
        html << "><label";
        html.attribute("for", answerId);
        html << ">";
        html.text(answer.text);
        html << "</label></div>\n";
    }
    html << "</div>\n<label class=\"rotulo\"";
    html.attribute("for", "o" + id);
    // The 200 repeats SurveyPages::observationSize and must change with it; the limit that counts
    // is the one SurveySubmission checks on the server.
    html << ">Observação (opcional)</label>\n<textarea rows=\"3\" maxlength=\"200\"";
    html.attribute("id", "o" + id).attribute("name", "observacao_" + indicator.key);
    html << ">";
    html.text(indicator.observation);
    html << "</textarea>\n</fieldset>\n";
}

} // namespace

std::string SurveyPages::survey(const SurveyPageModel& model) {
    Html html;
    begin(html, model.closed ? "Pesquisa encerrada" : "Pesquisa de Satisfação");
    heading(html, model);
    notice(html, model);
    if (model.closed) {
        html << "<h2 class=\"encerrada\">Pesquisa encerrada</h2>\n"
                "<p>Esta pesquisa foi encerrada. Estas são as respostas registradas:</p>\n";
        for (const auto& indicator : model.indicators)
            readOnlyIndicator(html, indicator);
        end(html);
        return html.take();
    }
    html << "<p>Conte como foi o seu evento: escolha uma resposta para cada item e, se quiser, deixe uma "
            "observação.</p>\n<form method=\"post\"";
    html.attribute("action", model.formPath);
    html << ">\n<input type=\"hidden\" name=\"formulario\"";
    html.attribute("value", model.formToken);
    html << ">\n";
    for (std::size_t k = 0; k < model.indicators.size(); ++k)
        editableIndicator(html, model.indicators[k], k + 1);
    html << "<button type=\"submit\">Enviar respostas</button>\n</form>\n";
    end(html);
    return html.take();
}

std::string SurveyPages::thanks(const SurveyPageModel& model) {
    Html html;
    begin(html, "Obrigado!");
    heading(html, model);
    html << "<h2>Obrigado!</h2>\n<p>Suas respostas foram registradas.</p>\n"
            "<p>Até o encerramento da pesquisa você pode <a";
    html.attribute("href", model.formPath);
    html << ">rever ou alterar as respostas</a>.</p>\n";
    end(html);
    return html.take();
}

// Takes no model, so WebSession can use it too, for refused requests and for a handler that
// failed.
std::string SurveyPages::message(std::string_view title, std::string_view text) {
    Html html;
    begin(html, title);
    html << "<h1>";
    html.text(title);
    html << "</h1>\n<p>";
    html.text(text);
    html << "</p>\n";
    end(html);
    return html.take();
}

// The view is of a string literal and stays valid as long as the program runs. The radio inputs
// are transparent and one pixel wide instead of "display: none", which would take them out of the
// keyboard's reach; their focus outline is drawn on the label. "pre-wrap" keeps the line breaks of
// a read-only observation.
std::string_view SurveyPages::stylesheet() {
    return R"css(*, *::before, *::after { box-sizing: border-box; }
html { font-family: system-ui, -apple-system, "Segoe UI", Roboto, "Noto Sans", sans-serif; font-size: 100%;
       line-height: 1.5; color: #1a1a1a; background: #f4f4f2; }
body { margin: 0; }
main { max-width: 40rem; margin: 0 auto; padding: 1rem; }
header { border-bottom: 3px solid #7a2e0e; margin-bottom: 1rem; }
h1 { font-size: 1.5rem; margin: 0 0 .25rem; color: #7a2e0e; }
h2 { font-size: 1.2rem; margin: 1rem 0 .5rem; }
.evento { margin: 0 0 .25rem; color: #333; }
.aviso { background: #fff3cd; border: 2px solid #8a6d00; padding: .75rem; border-radius: .25rem; }
.encerrada { color: #7a2e0e; }
fieldset.indicador, section.indicador { background: #fff; border: 1px solid #bdbdb5; border-radius: .5rem;
                                        margin: 0 0 1rem; padding: .75rem 1rem 1rem; min-width: 0; }
legend { font-weight: 600; font-size: 1.05rem; padding: 0 .25rem; }
section.indicador h2 { font-size: 1.05rem; margin: 0 0 .25rem; }
.opcoes { display: flex; flex-wrap: wrap; gap: .5rem; margin: .5rem 0 .75rem; }
.opcao { flex: 1 1 8rem; }
.opcao input { position: absolute; opacity: 0; width: 1px; height: 1px; }
.opcao label { display: block; min-height: 2.75rem; padding: .6rem .75rem; border: 2px solid #6b6b63;
               border-radius: .5rem; background: #fff; cursor: pointer; text-align: center; }
.opcao input:checked + label { background: #7a2e0e; border-color: #7a2e0e; color: #fff; font-weight: 600; }
.opcao input:focus-visible + label { outline: 3px solid #005fcc; outline-offset: 2px; }
.rotulo { display: block; font-size: .95rem; margin-bottom: .25rem; }
textarea { width: 100%; font: inherit; padding: .5rem; border: 2px solid #6b6b63; border-radius: .25rem; }
textarea:focus-visible, button:focus-visible, a:focus-visible { outline: 3px solid #005fcc; outline-offset: 2px; }
button { width: 100%; min-height: 3rem; font: inherit; font-weight: 600; color: #fff; background: #7a2e0e;
         border: 0; border-radius: .5rem; cursor: pointer; }
a { color: #7a2e0e; }
.resposta { font-weight: 600; margin: 0; }
.observacao { margin: .25rem 0 0; white-space: pre-wrap; }
)css";
}

} // namespace pqv::web
