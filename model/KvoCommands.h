#pragma once
// The command buttons of the tab "Sterowanie", the controller's BCD clock digits, and what a
// single write tells of its outcome.

#include <cstdint>
#include <string>
#include <vector>

class TKvoLink;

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

// 0 to 9999 as four BCD digits.
std::uint16_t IntToBcd(int n);

enum class TWriteOutcome : std::uint8_t {
    Confirmed,  // the controller echoed the write
    Failed,     // surely not carried out: the port is closed or the controller refused it
    Unknown,    // the request went out without an echo: it may or may not have been carried out
};

// Writes Reg := Value and says which of the three it was.
TWriteOutcome WriteRegister(TKvoLink& link, std::uint16_t reg, std::uint16_t value);
