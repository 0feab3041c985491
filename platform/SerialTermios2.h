#pragma once
// Bit rates outside the termios table (14400, 56000), through the kernel's termios2.

#include <cstdint>

// Sets both directions to rate with BOTHER; the other settings stay.
bool SetArbitraryBaudRate(int fd, std::uint32_t rate);

// Reads the rates in force (the kernel's own numbers, also for table rates).
bool GetBaudRates(int fd, std::uint32_t& input, std::uint32_t& output);

// True when the port's rate is set with BOTHER rather than a table rate.
bool UsesArbitraryBaudRate(int fd);
