#pragma once

#include "appserver/metrics/ServerMetrics.h"

#include "appserver/remote/CallLog.h"
#include "appserver/service/PesqSatisfService.h"
#include "appserver/service/SurveyLinkService.h"
#include "appserver/store/Store.h"

#include "rpc/FrameLimits.h"
#include "rpc/MethodRegistry.h"
#include "rpc/SessionVerdict.h"

#include <cstddef>
#include <string>

namespace pqv::appserver {

// The remote data module of the server object "pqv31400.rdmPesqSatisf": the six methods by name over the
// wire, each taking the screen's arguments, running the service over the store and answering
// [success, message, value] with the value as the screen loads it (data packets, GetOrca's inside an
// array); and the session check of an operator's secret against the store. Every call writes one line to
// the call log.
class RdmPesqSatisf {
public:
    static constexpr const char* objectName = "pqv31400.rdmPesqSatisf";
    // The refusal of a session whose secret could not be checked because the store did not answer.
    static const char* const unreachableStore;

    // `answerLimit` is the most bytes one answer may take on the wire (the frame limit of the server): a
    // quote list that grows past it is refused while it is being read, with a message that asks for a
    // narrower filter.
    // `links` says where the customers' survey links issued by GetLinkPesq point.
    RdmPesqSatisf(Store& store, CallLog& log, std::size_t answerLimit = rpc::FrameLimits {}.maxFrameBytes,
                  SurveyLinkSettings links = {});

    // The six methods, those of the results screen and GetLinkPesq, for the rpc server.
    rpc::MethodRegistry methods();
    // Accepts the operator when the store knows it and the secret matches its hash.
    rpc::SessionVerdict authenticate(const std::string& operatorCode, const std::string& secret) const;
    // Where every call and failure of the database is also counted (--metrics-listen); set before serving.
    void countIn(ServerMetrics& metrics) { m_metrics = &metrics; }

private:
    Store& m_store;
    CallLog& m_log;
    std::size_t m_answerLimit;
    PesqSatisfService m_service;
    SurveyLinkService m_links;
    ServerMetrics* m_metrics { nullptr };
};

} // namespace pqv::appserver
