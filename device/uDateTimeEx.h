#pragma once
// Date-time tools: the unit keeps the system's timer figures at start-up.

// Unit start-up: adds the version line and keeps the timer figures for the system's kind.
void InitUDateTimeEx();
