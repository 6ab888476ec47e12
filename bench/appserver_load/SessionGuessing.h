#pragma once

#include "LoadClients.h"

#include <functional>
#include <string>

namespace pqv::bench {

// Prints one figure beside its reference (name, value, reference's name, reference's value, unit).
using FigureLine = std::function<void(const std::string&, double, const std::string&, double, const char*)>;

// A loopback address no connection has come from yet in this run (127.0.0.0/8 is all this machine's).
std::string freshLoopbackAddress();

// The refusal of an operator that does not exist against that of one that does with a wrong secret, as a
// client sees it: each try a session start over the wire from an address of its own (so that no record of
// the throttle holds either back), one at a time, the two kinds in the order ABBA, after a pair not counted.
void refusalTimes(const Endpoint& served, const FigureLine& figure);

// Rightful session starts while 200 guessers try secrets of the operator, each try from an address of its
// own: from an address that has started a session before, and a first one from a new address, against the
// same with no guesser, measured in alternation.
void sessionStartsAmongGuessers(const Endpoint& served, const FigureLine& figure);

} // namespace pqv::bench
