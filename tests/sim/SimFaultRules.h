#pragma once
// Fault rules as kvo-sim takes them on its command line: FUNCTION,REGISTER,KIND[,COUNT].

#include "tests/sim/KvoSimulator.h"

#include <string>
#include <string_view>

// Fills `rule` from `text`; false with the reason in `error` when the text is not a rule.
bool ParseFaultRule(std::string_view text, SimFaultRule& rule, std::string& error);

// The kinds ParseFaultRule takes, a line each with what it does, for the usage text.
std::string FaultKindsHelp();
