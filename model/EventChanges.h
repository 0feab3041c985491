#pragma once
// What changed between an event record and the older record beside it: for the causes that do
// not say which breaker, generator set or input was concerned, the names of the state bits that
// changed.

#include <string>

#include "model/KvoEventsState.h"
#include "model/KvoNameTables.h"

// Appends to Text the description of cause Cause (1 to 64) of record EventIndex: " - " and the
// changed state bits' names joined by ",". Record 39 and causes without a family add nothing.
void DescribeEventChange(const TEventRegister& events, const TKvoNameTables& names, int eventIndex,
                         int cause, std::string& text);

// Every occurrence of the word removed (exact case), the rest trimmed.
std::string StripOnWord(const std::string& name);          // "zał"
std::string StripOffWord(const std::string& name);         // "wył"
std::string StripImpulseOnWord(const std::string& name);   // "imp zał"
std::string StripImpulseOffWord(const std::string& name);  // "imp wył"

// Trims, drops one trailing "-", trims again.
void TrimTrailingDash(std::string& text);
