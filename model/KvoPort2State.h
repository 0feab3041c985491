#pragma once
// Port 2 of the controller.

#include <cstdint>
#include <string>

// Port 2 values as the controller holds them: bit-rate code, parity code, device address.
struct TComPortConf {
    std::string Name;
    std::uint16_t BaudCode = 0;
    std::uint16_t ParityCode = 0;
    std::uint8_t Address = 0;
};

struct TKvoPort2State {
    // The values read last from the controller (1285, 1286, 1294), replaced by the tab's values
    // when a write collects them (891, 892, 1274).
    TComPortConf Port2Conf;
};
