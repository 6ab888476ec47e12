#include "module/UnitState.h"

namespace pqv::module {
namespace {

// Both live in this one file so that their order is fixed: objects of one translation unit are
// constructed in the order they are defined and destroyed in the reverse order.
SurveyUnitState g_surveyUnit;
FilterUnitState g_filterUnit;

} // namespace

SurveyUnitState& surveyUnit() {
    return g_surveyUnit;
}
FilterUnitState& filterUnit() {
    return g_filterUnit;
}

} // namespace pqv::module
