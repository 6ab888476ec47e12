#pragma once

#include "appserver/model/SurveyLink.h"
#include "appserver/store/SqlConnection.h"

#include <optional>
#include <string>

namespace pqv::appserver {

// The statements of the survey links (LINKPESQ), inside a transaction the store opened.
class SurveyLinkRows {
public:
    // Replaces the quote's link by this one. Refusal when the quote does not exist or its survey is closed
    // or concluded. `rowLock` is what makes the quote's read lock its row (see SqlStore).
    static void issue(SqlConnection& connection, const SurveyLink& link, const std::string& rowLock);
    static std::optional<SurveyLinkTarget> find(SqlConnection& connection, const std::string& tokenHash);
};

} // namespace pqv::appserver
