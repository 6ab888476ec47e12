#pragma once

#include <string>

namespace pqv::bench {

// Prints one figure beside its reference in the line form bench/run collects
// ("name: value unit vs reference: value unit = ratio") and keeps every line printed, for the summary a
// program prints at its end. Values below 1 (a fast call's milliseconds) keep three decimals.
void figure(const std::string& name, double value, const std::string& reference, double referenceValue,
            const char* unit);

// Every figure line printed so far, in order.
const std::string& figureLines();

} // namespace pqv::bench
