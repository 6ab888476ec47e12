/*
 * Serves the survey screens' remote calls: each named method turns positional arguments into
 * service parameters, runs a service over the store and returns its result as a wire value.
 * methods() wraps the handlers in one shell that turns exceptions into failure answers, times the
 * call, logs it and counts it when metrics are set. Two helpers are shared: answerOf maps a
 * service outcome to an answer and its log word, and quotePacket builds a quote list under the
 * answer limit. authenticate() stands apart and checks an operator's secret. The handlers hold a
 * pointer to this object, so it must outlive the registry.
 */
#include "appserver/remote/RdmPesqSatisf.h"

#include "appserver/auth/SessionSecret.h"
#include "appserver/remote/MethodArguments.h"
#include "appserver/remote/ResultPackets.h"
#include "appserver/remote/SurveyPackets.h"
#include "appserver/store/Refusal.h"
#include "appserver/store/StoreError.h"

#include "rpc/MethodResult.h"
#include "rpc/TextExcerpt.h"
#include "toolkit/data/PacketBuilder.h"

#include <chrono>
#include <utility>

namespace pqv::appserver {

namespace {

using rpc::Variant;
using rpc::VariantArray;

// Reads the filter shared by the quote lists, the results, the trend and the observations from
// argument positions 0 to 14. The order is part of the wire contract: a shifted index would put a
// text into the wrong filter without any type error, because only positions 1 and 2 are read as
// days.
QuoteQuery quoteQuery(const MethodArguments& arguments) {
    QuoteQuery query;
    query.branchCode = arguments.text(0);
    query.firstDate = arguments.day(1);
    query.lastDate = arguments.day(2);
    query.allDates = arguments.text(3);
    query.numberFrom = arguments.text(4);
    query.numberTo = arguments.text(5);
    query.allNumbers = arguments.text(6);
    query.clientList = arguments.text(7);
    query.allClients = arguments.text(8);
    query.serviceList = arguments.text(9);
    query.allServices = arguments.text(10);
    query.eventList = arguments.text(11);
    query.allEvents = arguments.text(12);
    query.statuses = arguments.text(13);
    query.lastFlag = arguments.text(14);
    return query;
}

// What an answer adds around its value: the frame's length, the answer's array, its id and the result's
// three columns.
constexpr std::size_t answerFraming = 64;

// Words the refusal of a quote list that outgrew its answer. The row that did not fit is already
// in the builder, so rowsRead is at least 1 and the subtraction cannot wrap: with 5001 rows read
// the text says more than 5000.
std::string tooManyQuotes(std::size_t rowsRead, std::size_t answerLimit) {
    // Integer division drops the fraction, so 3000000 bytes show as 2 MiB. A limit below one
    // mebibyte gives 0 here and is shown in bytes, such as 524288 bytes.
    const std::size_t mebibytes = answerLimit / (1024 * 1024);
    const std::string limit =
        mebibytes > 0 ? std::to_string(mebibytes) + " MiB" : std::to_string(answerLimit) + " bytes";
    return "A consulta encontrou orçamentos demais para uma resposta do servidor (mais de " +
           std::to_string(rowsRead - 1) + " orçamentos, limite de " + limit +
           "). Restrinja o filtro (datas, números, clientes ou tipos) e consulte novamente.";
}

// The packet is encoded here, inside the timed part of a call, so the cost of encoding shows in
// the logged duration.
Variant packetValue(const data::Packet& packet) {
    return rpc::EncodedPacket { packet.encode() };
}

// A method's three-column answer, the word the log shows for it, and the characters of stored texts that
// went out as "?" because the code page lacks them.
struct Answer {
    // Not explicit, so that the returns below can build an answer from a braced list.
    Answer(Variant value, const char* word, bool storeFailure = false)
        : result(std::move(value))
        , outcome(word)
        , storeFailed(storeFailure) {}

    Variant result;
    // A bare pointer that the answer does not own: it has to point to a string literal, as the
    // words used here do.
    const char* outcome;
    std::size_t replacedCharacters = 0;

    // Callable only on a temporary, and returns a reference to that same temporary, so the result
    // has to be moved into an Answer within the same expression. The handlers do this by returning
    // it: their deduced return type is Answer, not a reference.
    Answer&& replacing(std::size_t characters) && {
        replacedCharacters = characters;
        return std::move(*this);
    }
    // The database failed (counted in the metrics).
    bool storeFailed { false };
};

// The note of a call whose answer had stored characters outside the code page: their number only, never
// the texts (observations are not logged).
std::string replacedNote(const char* method, std::size_t characters) {
    // Noun and verb must agree in number: 1 gives "1 caractere" with "foi enviado", 3 gives "3
    // caracteres" with "foram enviados".
    const bool one = characters == 1;
    return std::string(method) + ": " + std::to_string(characters) + (one ? " caractere" : " caracteres") +
           " do banco fora da página de código Windows-1252 " + (one ? "foi enviado" : "foram enviados") +
           " como \"?\"; o banco não foi alterado";
}

// Maps the outcome of a service call to the answer. toVariant runs only for Done, so a handler's
// converter may rely on the value being there; otherwise the service's message is moved into a
// failure answer. Of the three outcomes only Failed marks the answer as a store failure, which the
// shell in methods() then counts.
template <typename Value, typename ToVariant>
Answer answerOf(MethodResult<Value>&& result, ToVariant&& toVariant) {
    using Outcome = typename MethodResult<Value>::Outcome;
    switch (result.outcome) {
    case Outcome::Done:
        return { rpc::MethodResult::success(toVariant(result.value)), "ok" };
    case Outcome::Refused:
        return { rpc::MethodResult::failure(std::move(result.message)), "recusado" };
    case Outcome::Failed:
        // Leaves the switch for the return below, so that the function has a result on every path.
        break;
    }
    return { rpc::MethodResult::failure(std::move(result.message)), "falha", true };
}

} // namespace

const char* const RdmPesqSatisf::unreachableStore =
    "O servidor de aplicação não consegue acessar o banco de dados agora; a sessão não pôde ser "
    "verificada. Tente novamente em instantes.";

// Both services are given the same store. Store and log are kept by reference and must outlive
// this object. m_metrics stays null until countIn() is called, hence the checks before its uses.
RdmPesqSatisf::RdmPesqSatisf(Store& store, CallLog& log, std::size_t answerLimit, SurveyLinkSettings links)
    : m_store(store)
    , m_log(log)
    , m_answerLimit(answerLimit)
    , m_service(store)
    , m_links(store, std::move(links)) {}

// Has three results: accept, refuse for missing or wrong credentials, and uncheckable when the
// store fails, so that a database outage is not reported as a wrong secret. An exception other
// than StoreError passes through to the caller.
rpc::SessionVerdict RdmPesqSatisf::authenticate(const std::string& operatorCode,
                                                const std::string& secret) const {
    // Empty values are refused before the store is asked, so they cost neither a lookup nor a
    // check of the secret.
    if (operatorCode.empty())
        return rpc::SessionVerdict::refuse("Operador não informado na conexão com o servidor de aplicação.");
    if (secret.empty())
        return rpc::SessionVerdict::refuse("Segredo da sessão não informado para o operador " +
                                           rpc::excerpt(operatorCode) +
                                           ". Verifique a configuração do host.");
    try {
        // Known or not, the operator costs one check of a secret, so that the time of the answer does not
        // tell which operators exist.
        const auto known = m_store.findOperator(operatorCode);
        if (known ? SessionSecret::matches(secret, known->secretHash) : SessionSecret::matchesNone(secret))
            return rpc::SessionVerdict::accept();
    } catch (const StoreError& error) {
        // Not a failed guess: the secret could not be checked at all.
        if (m_metrics != nullptr)
            m_metrics->recordStoreError();
        // The log gets the database error's own text; the client gets only the general message of
        // unreachableStore.
        m_log.note("sessão não verificada para o operador " + rpc::excerpt(operatorCode) +
                   ": banco de dados inacessível (" + error.what() + ")");
        return rpc::SessionVerdict::uncheckable(unreachableStore);
    }
    // One text for an unknown operator and for a wrong secret, so that the message does not tell
    // them apart either.
    return rpc::SessionVerdict::refuse("Operador ou segredo da sessão inválido para o operador " +
                                       rpc::excerpt(operatorCode) + ".");
}

rpc::MethodRegistry RdmPesqSatisf::methods() {
    rpc::MethodRegistry registry;
    // Every method: read the arguments, run the service, build the answer, and log one line.
    const auto add = [&](const char* name, auto method) {
        // The shape is looked up once, at registration. The handler refers to the object itself,
        // not to this local name, so that object must live as long as the registry.
        const MethodShape& shape = methodShape(name);
        registry.add(
            name,
            [this, name, &shape, method](const rpc::Session& session, const VariantArray& values) -> Variant {
                const auto start = std::chrono::steady_clock::now();
                // A placeholder: each path that reaches the log line has replaced both the value
                // and the word.
                Answer answer { Variant(), "erro" };
                try {
                    // Built inside the try, so that an exception raised over the arguments becomes
                    // a failure answer and a log line, like one from the method itself.
                    const MethodArguments arguments(shape, values);
                    answer = method(session, arguments);
                } catch (const Refusal& refusal) {
                    // Reached, for example, when SurveyPackets::changes rejects a delta. The text
                    // goes out without a prefix, under the same word that answerOf gives to
                    // Outcome::Refused.
                    answer = { rpc::MethodResult::failure(refusal.what()), "recusado" };
                } catch (const std::exception& error) {
                    // The pointer form of dynamic_cast yields null for other exceptions, so only a
                    // StoreError is counted as a failure of the database.
                    answer = { rpc::MethodResult::failure(std::string("Falha no servidor de aplicação: ") +
                                                          error.what()),
                               "falha", dynamic_cast<const StoreError*>(&error) != nullptr };
                }
                // Taken before logging: the duration covers the arguments, the service and the
                // encoding of packets, but not the writing of the log line.
                const auto duration = std::chrono::duration_cast<std::chrono::microseconds>(
                    std::chrono::steady_clock::now() - start);
                m_log.call(name, duration, answer.outcome, session.operatorCode, session.peer);
                if (answer.replacedCharacters > 0)
                    m_log.note(replacedNote(name, answer.replacedCharacters));
                if (m_metrics != nullptr) {
                    m_metrics->recordCall(name, answer.outcome, duration);
                    if (answer.storeFailed)
                        m_metrics->recordStoreError();
                }
                // A member of a local is not moved implicitly on return; without std::move the
                // encoded packet would be copied.
                return std::move(answer.result);
            });
    };

    // The quote packet is built as the store reads the rows, and given up as soon as it would not fit in
    // an answer.
    const auto quotePacket = [this](const MethodArguments& arguments, bool aboveOne, Variant& packet,
                                    std::size_t& replaced) {
        data::PacketBuilder builder(SurveyPackets::quoteListFields(),
                                    data::PacketBuilder::UnencodableText::Replace);
        const auto addRow = [&](const QuoteListRow& row) {
            SurveyPackets::addQuote(builder, row);
            // Checked after the row is in, so the builder overshoots by one row at most. With a
            // limit of 1048576 bytes the list may grow to 1048512, the other 64 being kept for the
            // framing.
            if (builder.encodedSize() + answerFraming > m_answerLimit)
                throw Refusal(tooManyQuotes(builder.rowCount(), m_answerLimit));
        };
        // The two quote methods differ here only in the service call; the shape of each answer is
        // set by its handler.
        auto result = aboveOne ? m_service.GetOrcaStatusMaiorUm(quoteQuery(arguments), addRow)
                               : m_service.GetOrca(quoteQuery(arguments), addRow);
        replaced = builder.replacedCharacters();
        // Otherwise packet stays an empty Variant, which is not used: answerOf calls the converter
        // only for Done.
        if (result.success())
            packet = packetValue(builder.finish());
        return result;
    };
    add("GetOrca", [quotePacket](const rpc::Session&, const MethodArguments& arguments) {
        Variant packet;
        std::size_t replaced = 0;
        // quotePacket runs while the argument of answerOf is evaluated, so packet is filled before
        // the converter moves it out. Since C++17 the left side of .replacing() is evaluated
        // before its argument, so replaced already holds the final count; the other handlers with
        // a count rely on the same order.
        return answerOf(quotePacket(arguments, false, packet, replaced),
                        [&](PesqSatisfService::NoValue) {
                            // Moved in: a braced list would copy the packet.
                            VariantArray array;
                            array.push_back(std::move(packet));
                            return Variant(std::move(array));
                        })
            .replacing(replaced);
    });
    // Here the packet goes out bare, without the array that GetOrca puts around it.
    add("GetOrcaStatusMaiorUm", [quotePacket](const rpc::Session&, const MethodArguments& arguments) {
        Variant packet;
        std::size_t replaced = 0;
        return answerOf(quotePacket(arguments, true, packet, replaced),
                        [&](PesqSatisfService::NoValue) { return std::move(packet); })
            .replacing(replaced);
    });
    add("GetPesqSatisf", [this](const rpc::Session&, const MethodArguments& arguments) {
        std::size_t replaced = 0;
        return answerOf(m_service.GetPesqSatisf(arguments.text(0), arguments.text(1)),
                        [&](const std::vector<SurveyItem>& items) {
                            // surveySheet adds to replaced through the reference, so the count
                            // stays 0 when the conversion does not run.
                            return packetValue(SurveyPackets::surveySheet(items, replaced));
                        })
            .replacing(replaced);
    });
    add("GetResposta", [this](const rpc::Session&, const MethodArguments& arguments) {
        std::size_t replaced = 0;
        return answerOf(m_service.GetResposta(arguments.text(0)),
                        [&](const std::vector<AllowedAnswer>& answers) {
                            return packetValue(SurveyPackets::answers(answers, replaced));
                        })
            .replacing(replaced);
    });
    add("SetPesqSatisf", [this](const rpc::Session& session, const MethodArguments& arguments) {
        // Decoded before the service is called: a malformed delta is refused whole, with none of
        // its changes passed on.
        const auto changes = SurveyPackets::changes(arguments.packet(0));
        // The operator passed is that of the session, whatever the delta carries. SetPesqSatisf
        // and SetFecharPesq also hand on the session's deadline; the other handlers do not.
        return answerOf(m_service.SetPesqSatisf(session.operatorCode, changes, session.deadline),
                        [](PesqSatisfService::NoValue) { return Variant(); });
    });
    add("SetFecharPesq", [this](const rpc::Session& session, const MethodArguments& arguments) {
        return answerOf(m_service.SetFecharPesq(arguments.text(0), arguments.text(1), arguments.text(2),
                                                arguments.text(3), session.deadline),
                        [](PesqSatisfService::NoValue) { return Variant(); });
    });
    // The survey results screen: the counts as [answers, statuses], the observations as [rows, more].
    add("GetResultadoPesq", [this](const rpc::Session&, const MethodArguments& arguments) {
        std::size_t replaced = 0;
        return answerOf(m_service.GetResultadoPesq(quoteQuery(arguments)),
                        [&](const SurveyResults& results) {
                            VariantArray array;
                            array.push_back(packetValue(ResultPackets::answerCounts(results, replaced)));
                            // Takes no counter: this packet holds only status codes and numbers.
                            array.push_back(packetValue(ResultPackets::statusCounts(results)));
                            return Variant(std::move(array));
                        })
            .replacing(replaced);
    });
    // The counts month by month as [answers, months].
    add("GetEvolucaoPesq", [this](const rpc::Session&, const MethodArguments& arguments) {
        std::size_t replaced = 0;
        return answerOf(m_service.GetEvolucaoPesq(quoteQuery(arguments)),
                        [&](const SurveyTrend& trend) {
                            VariantArray array;
                            array.push_back(packetValue(ResultPackets::trendAnswers(trend, replaced)));
                            array.push_back(packetValue(ResultPackets::trendMonths(trend)));
                            return Variant(std::move(array));
                        })
            .replacing(replaced);
    });
    add("GetObservacoesPesq", [this](const rpc::Session&, const MethodArguments& arguments) {
        std::size_t replaced = 0;
        // The shared filter takes positions 0 to 14; the two texts after it belong to this method
        // alone.
        return answerOf(m_service.GetObservacoesPesq(quoteQuery(arguments), arguments.text(15),
                                                     arguments.text(16)),
                        [&](const SurveyObservations& found) {
                            VariantArray array;
                            array.push_back(packetValue(ResultPackets::observations(found, replaced)));
                            array.push_back(Variant(found.more));
                            return Variant(std::move(array));
                        })
            .replacing(replaced);
    });
    // A customer's link to the survey of a quote, as [link, expiry ("YYYY-MM-DD HH:MM:SS", UTC)].
    add("GetLinkPesq", [this](const rpc::Session& session, const MethodArguments& arguments) {
        // The one handler that goes through m_links instead of m_service. It answers with plain
        // texts, not packets, so there is no count of replaced characters.
        return answerOf(m_links.GetLinkPesq(session.operatorCode, arguments.text(0), arguments.text(1)),
                        [](const IssuedLink& link) {
                            VariantArray array;
                            array.push_back(Variant(link.url));
                            array.push_back(Variant(link.expiresAt));
                            return Variant(std::move(array));
                        });
    });
    return registry;
}

} // namespace pqv::appserver
