#pragma once
// The user level and the two passwords the controller holds.

#include <cstdint>

struct TKvoLoginState {
    std::uint8_t UserLevel = 0;          // 0 nobody, 1 Administrator, 2 Operator
    std::uint16_t AdminPassword = 0;     // register 879 as last read
    std::uint16_t OperatorPassword = 0;  // register 880 as last read
    bool PasswordsRead = false;          // the last read of 879-880 succeeded
};
