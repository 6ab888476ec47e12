/*
 * Keeps the one state object of the results unit, built at the first call of resultUnit and shared
 * by later ones.
 */
#include "results/ResultUnitState.h"

namespace pqv::results {

ResultUnitState& resultUnit() {
    static ResultUnitState state;
    return state;
}

} // namespace pqv::results
