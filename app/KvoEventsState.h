#pragma once
// The event register the model holds.

#include <cstdint>

struct TKvoEventsState {
    bool EventsHeld = false;                // an event register is held
    std::int32_t EventsSerialNumber = 0;    // the controller whose event register is held
};
