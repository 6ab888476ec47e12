#pragma once

#include "appserver/model/SurveyStatus.h"
#include "appserver/store/StoreError.h"

#include <string>
#include <string_view>

namespace pqv::appserver {

// The survey status of a code read from the store; a code that is none of the four is a fault of the
// database (StoreError).
inline SurveyStatus storedStatus(std::string_view code) {
    const auto status = surveyStatusFromCode(code);
    if (!status)
        throw StoreError("Situação de pesquisa desconhecida no banco: \"" + std::string(code) + "\"");
    return *status;
}

} // namespace pqv::appserver
