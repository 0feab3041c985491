#pragma once
// The controller's live state as the polls last read it.

#include <array>
#include <cstdint>

struct TKvoLiveState {
    std::array<std::uint16_t, 10> CurrentState{};  // registers 1311-1320
    bool CurrentStateValid = false;  // registers 1311-1320 hold a good read
    std::uint16_t StateWord1 = 0;    // register 1318
    std::uint16_t StateWord2 = 0;    // register 1319
    bool StateWordsValid = false;    // registers 1318 and 1319 hold a good read
};
