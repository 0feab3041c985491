#pragma once
// The command buttons of the tab "Sterowanie" and the controller's BCD clock digits.

#include <cstdint>
#include <string>
#include <vector>

// A pulse command: the button, the register and value it writes, and the radio group whose
// second item makes it repeat (none: it never repeats).
struct TCommandButton {
    std::string button;
    std::uint16_t reg;
    std::uint16_t value;
    const char* repeatGroup;
};

// PPZ 1-10, breaker close and open 1-10, generator start.
const std::vector<TCommandButton>& CommandButtons();

// The register of the automat commands, the odst/odbl signal and the test bits.
inline constexpr std::uint16_t AutomatRegister = 1272;

// Why a command was not sent: the link to the controller is down.
inline constexpr const char* kNoLink = "brak połączenia z KVO";

// 0 to 9999 as four BCD digits.
std::uint16_t IntToBcd(int n);
