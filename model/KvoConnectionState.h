#pragma once
// The controller the model is joined to.

#include <cstdint>

struct TKvoConnectionState {
    std::int32_t SerialNumber = 0;  // the serial number the loaded settings file belongs to, 0 none
    bool Connected = false;         // the controller answered at the last connect
    // The serial number (0 none) and year of production last read from a controller.
    std::int32_t DeviceSerialNumber = 0;
    std::uint16_t DeviceYear = 0;
};
