#pragma once

#include "appserver/model/SurveyObservation.h"
#include "appserver/model/SurveyResults.h"
#include "appserver/model/SurveyTrend.h"

#include "toolkit/data/Packet.h"

#include <vector>

namespace pqv::appserver {

// The data packets of the survey results screen, as the server builds them.
class ResultPackets {
public:
    // One row per indicator and allowed answer: CDARVINSPEC 10, CDINSPECAO 10, NMINSPECAO 200,
    // CDRESPINSPEC 5, NMRESPINSPEC 50, QTRESPOSTA (surveys with that answer) and QTSEMRESPOSTA (surveys
    // where the indicator has no answer), both Integer.
    static std::vector<data::FieldDef> answerCountFields();
    // One row per status: IDSTATUSAUDI 1, QTORCAMENTO Integer.
    static std::vector<data::FieldDef> statusCountFields();
    // CDFILIAL 4, NRORCAEVENTO 10, DTEVENTO 10 ("DD/MM/YYYY"), CDCLIENTE 21, NMFANTCLIE 50,
    // CDRESPINSPEC 5, NMRESPINSPEC 50, TXRESPINSAUD 200, CDOPERADOR 12.
    static std::vector<data::FieldDef> observationFields();
    // One row per month, indicator and answer held: MESEVENTO 6 ("YYYYMM"), CDINSPECAO 10, CDRESPINSPEC 5,
    // QTRESPOSTA Integer (surveys of that month with that answer).
    static std::vector<data::FieldDef> trendAnswerFields();
    // One row per month with an answered survey: MESEVENTO 6, QTPESQUISA Integer (its surveys holding any
    // answer).
    static std::vector<data::FieldDef> trendMonthFields();

    // The texts read from the store go in as the screens can keep them: a character outside Windows-1252
    // (a row another program wrote) as "?", counted in `replaced`; the store keeps what it has.
    static data::Packet answerCounts(const SurveyResults& results, std::size_t& replaced);
    static data::Packet statusCounts(const SurveyResults& results);
    static data::Packet observations(const SurveyObservations& observations, std::size_t& replaced);
    static data::Packet trendAnswers(const SurveyTrend& trend, std::size_t& replaced);
    static data::Packet trendMonths(const SurveyTrend& trend);
};

} // namespace pqv::appserver
