#pragma once

#include "server/QuoteQuery.h"

#include "rpc/Variant.h"

#include <string>

namespace pqv::server {

// The methods of the application server object "pqv31400.rdmPesqSatisf", typed: the six of the survey
// screen and the three of the survey results screen. Each builds the
// arguments the server expects, in their order, and returns the server's raw three-column result
// [success, message, value] for CheckResultServ to read; nothing is written back into the arguments.
//
// Implementations supply invoke(): RemoteSurveyServer calls the server over the connection,
// RecordingSurveyServer records and answers from a script. Since the arguments are built here, what a
// test double records is exactly what the server would get.
class SurveyServer {
public:
    virtual ~SurveyServer() = default;

    // The quotes of the query whose survey is pending or closed ("1", "12"); the value is an array whose
    // element 0 is the quote packet.
    rpc::Variant GetOrca(const QuoteQuery& query) { return invoke("GetOrca", query.arguments()); }
    // The quotes whose survey status is one of the status string's digits above "1"; the value is the
    // quote packet.
    rpc::Variant GetOrcaStatusMaiorUm(const QuoteQuery& query) {
        return invoke("GetOrcaStatusMaiorUm", query.arguments());
    }
    // The survey sheet of one quote; the value is its packet.
    rpc::Variant GetPesqSatisf(const std::string& cdFilial, const std::string& nrOrcaEvento) {
        return invoke("GetPesqSatisf", { cdFilial, nrOrcaEvento });
    }
    // The allowed answers of one indicator, in order; the value is the answer packet.
    rpc::Variant GetResposta(const std::string& cdInspecao) { return invoke("GetResposta", { cdInspecao }); }
    // Applies the sheet's change log, a delta packet; the value is not used.
    rpc::Variant SetPesqSatisf(const rpc::Variant& delta) { return invoke("SetPesqSatisf", { delta }); }
    // Sets the survey status of one quote: "2" closes, "1" reopens; the value is not used.
    rpc::Variant SetFecharPesq(const std::string& status, const std::string& cdFilial,
                               const std::string& nrOrcaEvento, const std::string& nrSeqOrcaEve) {
        return invoke("SetFecharPesq", { status, cdFilial, nrOrcaEvento, nrSeqOrcaEve });
    }

    // What the surveys of the query's quotes add up to; the value is an array of the answer-count packet
    // and the status-count packet.
    rpc::Variant GetResultadoPesq(const QuoteQuery& query) {
        return invoke("GetResultadoPesq", query.arguments());
    }
    // The same surveys month by month of their event date; the value is an array of the packet of each
    // month's answer counts per indicator and the packet of each month's answered surveys.
    rpc::Variant GetEvolucaoPesq(const QuoteQuery& query) {
        return invoke("GetEvolucaoPesq", query.arguments());
    }
    // The recorded answers of one indicator in the query's quotes, of one answer code unless it is blank;
    // the value is an array of the packet and whether there were more rows than it holds.
    rpc::Variant GetObservacoesPesq(const QuoteQuery& query, const std::string& cdInspecao,
                                    const std::string& cdRespInspec) {
        rpc::VariantArray arguments = query.arguments();
        arguments.emplace_back(cdInspecao);
        arguments.emplace_back(cdRespInspec);
        return invoke("GetObservacoesPesq", arguments);
    }

    // A customer's link to the survey of one quote, issued for the session's operator (the quote's earlier
    // link stops working); the value is an array of the link and its expiry ("YYYY-MM-DD HH:MM:SS", UTC).
    rpc::Variant GetLinkPesq(const std::string& cdFilial, const std::string& nrOrcaEvento) {
        return invoke("GetLinkPesq", { cdFilial, nrOrcaEvento });
    }

protected:
    // A recording server on top of another passes calls on below the typed methods.
    friend class RecordingSurveyServer;
    virtual rpc::Variant invoke(const std::string& method, const rpc::VariantArray& arguments) = 0;
};

} // namespace pqv::server
