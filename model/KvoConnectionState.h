#pragma once
// The controller the model is joined to.

#include <cstdint>

struct TKvoConnectionState {
    std::int32_t SerialNumber = 0;  // the serial number the loaded settings file belongs to, 0 none
    bool Connected = false;         // the controller answered at the last connect
};
