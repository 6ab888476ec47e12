#pragma once

#include "appserver/demo/DemoCatalog.h"
#include "appserver/demo/DemoRandom.h"
#include "appserver/model/Quote.h"
#include "appserver/model/RecordedAnswer.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pqv::appserver {

// Demo event quotes over two years (2024 and 2025) with their surveys, made a batch at a time so that a
// million of them never sit in memory at once. Quote numbers are the year of the event and a sequence of
// six digits per branch and year ("2024000123"). Events after 30 September 2025 have not happened yet and
// have no survey; of the others some surveys are not started, some pending (most partly answered), most
// closed and some concluded (fully answered). The same catalog, count and seed give the same quotes.
class DemoQuotes {
public:
    DemoQuotes(const Catalog& catalog, std::int64_t count, std::uint64_t seed = DemoCatalog::defaultSeed);

    // Replaces the vectors' contents with up to maximum further quotes and their recorded answers; false
    // once every quote was given.
    bool nextBatch(std::size_t maximum, std::vector<Quote>& quotes, std::vector<RecordedAnswer>& answers);

    // The operators who recorded the demo answers.
    static const std::vector<std::string>& operators();

private:
    void makeQuote(std::int64_t index, std::vector<Quote>& quotes, std::vector<RecordedAnswer>& answers);

    const Catalog& m_catalog;
    std::int64_t m_count;
    std::int64_t m_next { 0 };
    DemoRandom m_random;
    struct Scale {
        std::vector<std::string> codes;
        std::vector<int> weights;
    };

    std::vector<Scale> m_scales;                 // per indicator
    std::vector<std::array<int, 2>> m_sequences; // per branch, per year
};

} // namespace pqv::appserver
