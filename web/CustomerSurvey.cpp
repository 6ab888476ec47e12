/*
 * Serves survey links over HTTP: a GET builds the page from the store, a POST checks the form and
 * writes what the customer changed. handle() first settles what needs no survey data, then opens
 * the token and passes its target to showSurvey() or submit(). Both read the survey through
 * readSheet() and turn it into a page through pageModel(). A store that cannot answer ends in an
 * exception, which handle() turns into status 503. The limiter and the cached answers are shared
 * by all requests; the form token travels in a cookie.
 */
#include "web/CustomerSurvey.h"

#include "web/FormFields.h"
#include "web/SurveyPages.h"
#include "web/SurveySubmission.h"

#include "appserver/auth/LinkToken.h"
#include "appserver/store/StoreError.h"

#include <stdexcept>

namespace pqv::web {

using appserver::LinkToken;
using appserver::SurveyLinkService;
using appserver::SurveyLinkTarget;
using appserver::SurveyStatus;

namespace {

// The store could not answer: the customer is asked to come back later.
class Unavailable : public std::runtime_error {
public:
    explicit Unavailable(const std::string& message)
        : std::runtime_error(message) {}
};

// Takes the value out of a service result or throws Unavailable with its message, so callers need
// no check of their own and handle() answers 503.
template <typename Value>
Value valueOf(appserver::MethodResult<Value>&& result) {
    if (!result.success())
        throw Unavailable(result.message);
    return std::move(result.value);
}

WebResponse messagePage(unsigned status, std::string_view title, std::string_view text, std::string note) {
    return {
        status, SurveyPages::message(title, text), "text/html; charset=utf-8", {}, false, std::move(note)
    };
}

WebResponse invalidLink() {
    return messagePage(404, SurveyPages::invalidLink,
                       "Este link de pesquisa não é válido ou já expirou. Se quiser responder à pesquisa, "
                       "peça um novo link à nossa equipe.",
                       "link inválido");
}

bool closed(SurveyStatus status) {
    return status == SurveyStatus::Closed || status == SurveyStatus::Concluded;
}

// "YYYYMMDD" as "DD/MM/YYYY".
std::string shownDate(const std::string& day) {
    if (day.size() != 8)
        return day;
    return day.substr(6, 2) + "/" + day.substr(4, 2) + "/" + day.substr(0, 4);
}

// The value of a cookie in a Cookie header.
std::string cookieValue(std::string_view header, std::string_view name) {
    while (!header.empty()) {
        const auto end = header.find(';');
        std::string_view pair = header.substr(0, end);
        // Without another ";" the rest must become empty: npos + 1 wraps to 0, which would give
        // the same header again and never end the loop.
        header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
        while (!pair.empty() && pair.front() == ' ')
            pair.remove_prefix(1);
        // The "=" must follow the name at once, so "pqv_formulario2=x" is not taken for
        // "pqv_formulario". The size check comes first and keeps the index inside the pair.
        if (pair.size() > name.size() && pair.substr(0, name.size()) == name && pair[name.size()] == '=')
            return std::string(pair.substr(name.size() + 1));
    }
    return {};
}

bool formContent(std::string_view contentType) {
    const std::string_view expected = "application/x-www-form-urlencoded";
    if (contentType.size() < expected.size())
        return false;
    for (std::size_t k = 0; k < expected.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(contentType[k])) != expected[k])
            return false;
    // Parameters may follow, as in "application/x-www-form-urlencoded; charset=UTF-8", but a
    // longer type name with the same beginning is refused.
    return contentType.size() == expected.size() || contentType[expected.size()] == ';';
}

// The token of a link's path, when the target is one.
std::optional<std::string_view> tokenOf(std::string_view target) {
    if (target.substr(0, SurveyLinkService::pathPrefix.size()) != SurveyLinkService::pathPrefix)
        return std::nullopt;
    // The rest of the target is returned unchecked, even when empty, as a view into the caller's
    // text, which must outlive it.
    return target.substr(SurveyLinkService::pathPrefix.size());
}

} // namespace

// answers[k] holds the allowed answers of items[k]; readSheet() fills both in the same order and
// pageModel() relies on it.
struct CustomerSurvey::Sheet {
    std::vector<appserver::SurveyItem> items;
    std::vector<std::vector<appserver::AllowedAnswer>> answers;
};

// The limiter reads m_settings and not the parameter, which has been moved from by then; this
// needs m_settings to stay declared before m_limiter in the class.
CustomerSurvey::CustomerSurvey(appserver::Store& store, appserver::SurveyLinkSettings links,
                               CustomerSurveySettings settings, appserver::PesqSatisfService::Clock clock)
    : m_service(store, clock)
    , m_links(store, std::move(links), clock)
    , m_settings(std::move(settings))
    , m_limiter(m_settings.failedLookupsPerMinute) {}

std::string CustomerSurvey::loggedTarget(std::string_view target) {
    const auto token = tokenOf(target);
    if (!token)
        return std::string(target);
    // A malformed token is left out of the log and a well-formed one appears only as part of its
    // hash.
    if (!LinkToken::wellFormed(*token))
        return std::string(SurveyLinkService::pathPrefix) + "(token malformado)";
    return std::string(SurveyLinkService::pathPrefix) + "#" + LinkToken::logPrefix(LinkToken::hash(*token));
}

WebResponse CustomerSurvey::handle(const WebRequest& request) {
    try {
        if (request.target == SurveyPages::stylesheetPath && request.method == WebRequest::Method::Get)
            return { 200, std::string(SurveyPages::stylesheet()), "text/css; charset=utf-8", {}, true, {} };
        const auto token = tokenOf(request.target);
        if (!token)
            return messagePage(404, "Página não encontrada", "Esta página não existe.", "página inexistente");
        if (request.method == WebRequest::Method::Other)
            return messagePage(405, "Pedido não aceito", "Esta página só pode ser aberta ou enviada.",
                               "método não aceito");
        // Asked before the token is looked up, so a refused address costs no look-up; a valid link
        // is refused too while the address has no tries left.
        if (!m_limiter.allowed(request.peerAddress))
            return messagePage(429, "Muitas tentativas",
                               "Foram feitas muitas tentativas com links inválidos a partir deste endereço. "
                               "Aguarde alguns minutos e tente novamente.",
                               "tentativas demais");
        const auto target = m_links.open(*token);
        if (!target) {
            m_limiter.failed(request.peerAddress);
            return invalidLink();
        }
        if (request.method == WebRequest::Method::Get)
            return showSurvey(*target, request);
        return submit(*target, request);
    } catch (const Unavailable&) {
    } catch (const appserver::StoreError&) {
    }
    return messagePage(503, "Serviço indisponível",
                       "Não foi possível abrir a pesquisa agora. Tente novamente em alguns minutos.",
                       "banco indisponível");
}

// One service call for the items, then one for each item whose answers are not cached. A failure
// leaves by exception, so callers never get a half-filled Sheet.
CustomerSurvey::Sheet CustomerSurvey::readSheet(const SurveyLinkTarget& target) const {
    Sheet sheet;
    sheet.items = valueOf(m_service.GetPesqSatisf(target.link.branchCode, target.link.quoteNumber));
    for (const auto& item : sheet.items)
        sheet.answers.push_back(allowedAnswers(item.indicatorKey));
    return sheet;
}

std::vector<appserver::AllowedAnswer> CustomerSurvey::allowedAnswers(const std::string& indicatorKey) const {
    const auto now = std::chrono::steady_clock::now();
    {
        // The lock covers the look at the cache but not the store call below, so a slow read holds
        // up no other request. Two threads may then read the same indicator at once; the later one
        // replaces the entry.
        std::lock_guard lock(m_answerMutex);
        const auto found = m_answerCache.find(indicatorKey);
        if (found != m_answerCache.end() && now - found->second.read < answerCacheLife)
            return found->second.answers;
    }
    auto answers = valueOf(m_service.GetResposta(indicatorKey));
    std::lock_guard lock(m_answerMutex);
    // The age counts from before the store was asked, so the time spent reading is part of the 10
    // seconds. A failed read has thrown in valueOf() and is not cached.
    m_answerCache[indicatorKey] = { now, answers };
    return answers;
}

SurveyPageModel CustomerSurvey::pageModel(const SurveyLinkTarget& target, const Sheet& sheet,
                                          const std::string& formToken, const std::string& path) const {
    SurveyPageModel model;
    model.company = m_settings.company;
    model.branchName = target.branchName;
    model.quoteNumber = target.link.quoteNumber;
    model.eventDate = shownDate(target.eventDate);
    model.eventType = target.eventTypeName;
    model.formPath = path;
    model.formToken = formToken;
    model.closed = closed(target.status);
    for (std::size_t k = 0; k < sheet.items.size(); ++k) {
        const auto& item = sheet.items[k];
        model.indicators.push_back({ item.indicatorKey, item.indicatorText, sheet.answers[k],
                                     SurveySubmission::answerCode(item), item.observation,
                                     SurveySubmission::version(item) });
    }
    return model;
}

WebResponse CustomerSurvey::surveyPage(unsigned status, SurveyPageModel model,
                                       const std::string& setCookie) const {
    WebResponse response { status, SurveyPages::survey(model), "text/html; charset=utf-8", setCookie, false,
                           {} };
    response.logNote = model.closed ? "pesquisa encerrada" : "pesquisa";
    return response;
}

WebResponse CustomerSurvey::showSurvey(const SurveyLinkTarget& target, const WebRequest& request) {
    std::string formToken = cookieValue(request.cookie, formCookie);
    std::string setCookie;
    // A well-formed token already in the cookie is used again, so pages open in other tabs keep
    // working: a new one would overwrite the cookie and their posted token would no longer match.
    if (!LinkToken::wellFormed(formToken)) {
        formToken = LinkToken::generate();
        // HttpOnly keeps the token from scripts and SameSite=Strict from requests that other sites
        // start. Secure is added only for a secure request, as a browser would not return such a
        // cookie over plain HTTP.
        setCookie = std::string(formCookie) + "=" + formToken +
                    "; Path=/pesquisa/; HttpOnly; SameSite=Strict" + (request.secure ? "; Secure" : "");
    }
    auto model = pageModel(target, readSheet(target), formToken, request.target);
    return surveyPage(200, std::move(model), setCookie);
}

WebResponse CustomerSurvey::submit(const SurveyLinkTarget& target, const WebRequest& request) {
    if (!formContent(request.contentType))
        return messagePage(415, "Envio não aceito",
                           "As respostas devem ser enviadas pelo formulário da página.", "tipo de conteúdo");
    const auto fields = FormFields::parse(request.body);
    if (!fields)
        return messagePage(400, "Envio não aceito", "O formulário enviado não pôde ser lido.",
                           "formulário ilegível");
    const std::string cookie = cookieValue(request.cookie, formCookie);
    const auto posted = fields->value("formulario");
    // The same token must arrive in the cookie and in the form: another site can make a browser
    // post a form, but cannot read the cookie to fill in the field.
    if (!LinkToken::wellFormed(cookie) || !posted || !LinkToken::equal(cookie, *posted))
        return messagePage(
            403, "Formulário expirado",
            "O formulário não foi aberto por este link ou expirou. Abra o link da pesquisa novamente "
            "e envie as respostas.",
            "token do formulário");

    // Builds the refusal from a fresh read, so the customer sees the stored answers with the row
    // versions that go with them and can send again from there. What was typed is not kept.
    const auto showAgain = [&](unsigned status, const SurveyLinkTarget& current,
                               SurveyPageModel::Notice notice, std::string text) {
        auto model = pageModel(current, readSheet(current), cookie, request.target);
        model.notice = notice;
        model.noticeText = std::move(text);
        auto response = surveyPage(status, std::move(model));
        response.logNote = notice == SurveyPageModel::Notice::Conflict ? "conflito" : "recusado";
        return response;
    };
    const std::string conflictText =
        "Enquanto você respondia, nossa equipe registrou outras respostas nesta pesquisa. Confira abaixo as "
        "respostas atuais e envie de novo o que quiser mudar.";
    if (closed(target.status))
        return showAgain(409, target, SurveyPageModel::Notice::Error,
                         "A pesquisa foi encerrada e não recebe mais respostas.");

    const Sheet sheet = readSheet(target);
    const SubmissionPlan plan = SurveySubmission::plan(sheet.items, sheet.answers, *fields);
    // The whole form is judged before any write, so on Invalid or Conflict nothing has been
    // stored.
    if (plan.verdict == SubmissionPlan::Verdict::Invalid) {
        // What the customer chose and wrote stays on the page, to be corrected and sent again.
        auto model = pageModel(target, sheet, cookie, request.target);
        model.notice = SurveyPageModel::Notice::Error;
        model.noticeText = plan.message + " Nada foi gravado.";
        // For an indicator with key "7" the fields are "resposta_7" and "observacao_7". A posted
        // code replaces the stored one only if it is among the allowed answers; an unknown one
        // leaves the stored answer chosen.
        for (auto& indicator : model.indicators) {
            if (const auto code = fields->value("resposta_" + indicator.key))
                for (const auto& answer : indicator.answers)
                    if (answer.code == *code)
                        indicator.chosenCode = *code;
            if (const auto observation = fields->value("observacao_" + indicator.key))
                indicator.observation = SurveySubmission::observationText(*observation);
        }
        auto response = surveyPage(422, std::move(model));
        response.logNote = "recusado";
        return response;
    }
    if (plan.verdict == SubmissionPlan::Verdict::Conflict)
        return showAgain(409, target, SurveyPageModel::Notice::Conflict, conflictText);
    // A form that changes nothing skips the write and still gets the thanks page, logged with 0
    // answers.
    if (!plan.changes.empty()) {
        const auto result =
            m_service.SetPesqSatisf(SurveySubmission::customerOperator, plan.changes,
                                    std::chrono::steady_clock::now() + m_settings.writeDeadline);
        using Outcome = appserver::MethodResult<appserver::PesqSatisfService::NoValue>::Outcome;
        if (result.outcome == Outcome::Failed)
            throw Unavailable(result.message);
        if (result.outcome == Outcome::Refused) {
            // Closed or changed between the read above and the write: said with what is stored now.
            const auto current = m_links.open(*tokenOf(request.target));
            // The link may have stopped opening since handle() opened it. This miss is not counted
            // by the limiter, as the token was valid when the request began.
            if (!current)
                return invalidLink();
            if (closed(current->status))
                return showAgain(409, *current, SurveyPageModel::Notice::Error,
                                 "A pesquisa foi encerrada e não recebe mais respostas.");
            // A refused write on a survey that is still open is shown as a conflict, with the
            // current answers.
            return showAgain(409, *current, SurveyPageModel::Notice::Conflict, conflictText);
        }
    }
    auto model = pageModel(target, sheet, cookie, request.target);
    WebResponse response { 200, SurveyPages::thanks(model), "text/html; charset=utf-8", {}, false, {} };
    response.logNote = std::to_string(plan.changes.size()) + " respostas gravadas";
    return response;
}

} // namespace pqv::web
