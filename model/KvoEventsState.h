#pragma once
// The event register the model holds and the event shown on the tab "Zdarzenia".

#include <array>
#include <cstdint>

// 40 records of 17 words: words 0-2 the date and time (six BCD bytes), 3-6 the 64 cause bits,
// 7-16 the 160 state bits.
inline constexpr int EventCount = 40;
inline constexpr int EventWords = 17;
inline constexpr int EventCauseCount = 64;
using TEventRecord = std::array<std::uint16_t, EventWords>;
using TEventRegister = std::array<TEventRecord, EventCount>;

struct TKvoEventsState {
    bool EventsHeld = false;                // an event register is held
    std::int32_t EventsSerialNumber = 0;    // the controller whose event register is held
    TEventRegister Events{};
    int ShownEventIndex = 0;                // the record shown, 0 to 39
    int ShownCauseIndex = 0;                // the cause shown, 0 to 63
    std::array<bool, EventCauseCount> CauseFlags{};  // the cause bits of the shown record
};
