/*
 * Turns a posted form into the list of row changes to store, without storing anything itself. For
 * each item, plan starts from the stored values, lays the posted ones over them and checks them,
 * and compares the result with the stored row. A difference is then checked against the version
 * the page carried and becomes a SurveyChange.
 */
#include "web/SurveySubmission.h"

#include "web/SurveyPages.h"

#include "appserver/auth/LinkToken.h"
#include "toolkit/data/Windows1252.h"

#include <cstdio>

namespace pqv::web {

using appserver::SurveyChange;
using appserver::SurveyItem;
using appserver::SurveyItemValues;

namespace {

// The pointer is into the caller's vector and is good only while that vector is unchanged; null
// means the code is not allowed.
const appserver::AllowedAnswer* findAnswer(const std::vector<appserver::AllowedAnswer>& answers,
                                           const std::string& code) {
    for (const auto& answer : answers)
        if (answer.code == code)
            return &answer;
    return nullptr;
}

// Nothing when the observation can be kept, otherwise what is wrong with it.
std::optional<std::string> observationProblem(const SurveyItem& item, const std::string& observation) {
    // Unstorable characters are reported before the length. An emoji such as U+1F600 is named by
    // that code in the message. The limit is inclusive: 200 characters pass, 201 do not.
    const auto scan = data::Windows1252::scan(observation);
    const std::string where = "A observação do item \"" + item.indicatorText + "\"";
    if (scan.firstInvalid) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*scan.firstInvalid));
        return where + " contém um caractere que não pode ser gravado (" + code +
               ", como um emoji ou um símbolo especial). Retire-o e envie novamente.";
    }
    if (scan.characters > SurveyPages::observationSize)
        return where + " tem " + std::to_string(scan.characters) + " caracteres; o limite é " +
               std::to_string(SurveyPages::observationSize) + ".";
    return std::nullopt;
}

SurveyItemValues storedValues(const SurveyItem& item) {
    return { item.branchCode, item.quoteNumber, item.indicatorKey, item.answerCode,
             item.answerText, item.observation, item.operatorCode, "" };
}

} // namespace

std::string SurveySubmission::answerCode(const SurveyItem& item) {
    return item.answerCode.find_first_not_of(' ') == std::string::npos ? std::string() : item.answerCode;
}

std::string SurveySubmission::version(const SurveyItem& item) {
    // The separator keeps neighbouring fields apart: without it "ab" then "c" would give the same
    // digest as "a" then "bc". Going through answerCode makes " " and "" the same version.
    return appserver::LinkToken::digest(answerCode(item) + '\x1f' + item.answerText + '\x1f' +
                                        item.observation + '\x1f' + item.operatorCode);
}

// Turns "a\r\nb\rc" into "a\nb\nc", so that a line break counts as one character towards the
// limit.
std::string SurveySubmission::observationText(std::string_view posted) {
    std::string text;
    text.reserve(posted.size());
    for (std::size_t at = 0; at < posted.size(); ++at) {
        if (posted[at] == '\r') {
            text += '\n';
            if (at + 1 < posted.size() && posted[at + 1] == '\n')
                ++at;
        } else {
            text += posted[at];
        }
    }
    return text;
}

SubmissionPlan SurveySubmission::plan(const std::vector<SurveyItem>& items,
                                      const std::vector<std::vector<appserver::AllowedAnswer>>& answers,
                                      const FormFields& fields) {
    SubmissionPlan plan;
    bool conflict = false;
    // `answers` must be at least as long as `items`, as it is indexed without a check.
    for (std::size_t k = 0; k < items.size(); ++k) {
        const SurveyItem& item = items[k];
        const std::string storedCode = answerCode(item);
        std::string code = storedCode;
        std::string text = item.answerText;
        // A missing field keeps the stored answer, and a code equal to the stored one is not
        // looked up.
        if (const auto posted = fields.value("resposta_" + item.indicatorKey);
            posted && *posted != storedCode) {
            const auto* answer = findAnswer(answers[k], *posted);
            if (answer == nullptr)
                return { SubmissionPlan::Verdict::Invalid,
                         "A resposta enviada para o item \"" + item.indicatorText +
                             "\" não é uma das opções.",
                         {} };
            code = answer->code;
            text = answer->text;
        }
        std::string observation = item.observation;
        if (const auto posted = fields.value("observacao_" + item.indicatorKey)) {
            observation = observationText(*posted);
            if (auto problem = observationProblem(item, observation))
                return { SubmissionPlan::Verdict::Invalid, std::move(*problem), {} };
        }
        if (code == storedCode && observation == item.observation)
            continue;
        const auto shown = fields.value("versao_" + item.indicatorKey);
        // A missing version counts as an outdated one. The loop goes on after a conflict, so an
        // invalid value in a later item still wins over it.
        if (!shown || !appserver::LinkToken::equal(*shown, version(item)))
            conflict = true;
        // Both sides start as the stored row, and only `current` then takes the new values.
        SurveyChange change { SurveyChange::Kind::Modification, storedValues(item), storedValues(item) };
        // An observation written on an unanswered item comes here with an empty code, which is
        // stored as " ".
        change.current.answerCode = code.empty() ? " " : code;
        change.current.answerText = text;
        change.current.observation = observation;
        change.current.operatorCode = customerOperator;
        plan.changes.push_back(std::move(change));
    }
    if (conflict)
        return { SubmissionPlan::Verdict::Conflict, {}, {} };
    return plan;
}

} // namespace pqv::web
