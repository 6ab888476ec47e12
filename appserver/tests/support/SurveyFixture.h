#pragma once

#include "appserver/model/Catalog.h"
#include "appserver/model/Quote.h"
#include "appserver/model/RecordedAnswer.h"
#include "appserver/store/Store.h"

#include <vector>

namespace pqv::appserver::testing {

// A small world for the survey tests, loaded into a store:
// - branches "0001" and "0002"; clients "C01" to "C03"; service types "001", "002"; event types "01", "02";
// - indicators, in tree-code order: "I1" (01.01.01, answers OT Ótimo, BO Bom, RU Ruim),
//   "I2" (01.01.02, answers in the order SI Sim, NA Não, TV Talvez), "I3" (02.01.01, answers 5 to 1);
// - quotes of branch "0001", by number:
//   2024000001 not started (C01, 001, 01, 2024-03-10)
//   2024000002 pending, I1 answered Bom by "ANA" with an observation (C02, 002, 01, 2024-06-15)
//   2024000003 closed, all answered (C01, 001, 02, 2024-09-20)
//   2024000004 concluded, all answered (C03, 002, 02, 2024-12-31)
//   2024000005 pending, all answered by "ANA" (C02, 001, 01, 2025-01-01), sequence "02"
// - quote 2024000001 of branch "0002", pending, I2 answered Sim by "BETO" (C01, 001, 01, 2024-03-10).
struct SurveyFixture {
    static Catalog catalog();
    static std::vector<Quote> quotes();
    static std::vector<RecordedAnswer> answers();
    static void load(Store& store);
};

} // namespace pqv::appserver::testing
