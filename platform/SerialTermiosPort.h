#pragma once
// The serial port over termios: exclusive open, raw mode, Windows-style read time-outs.

#include "platform/SerialPort.h"

#include <string_view>
#include <termios.h>

// The device a port name stands for: "COMn" and "\\.\COMn" are /dev/ttyS(n-1), so names from
// old ini files keep working; any other name is a path and is taken as it stands.
std::string SerialDevicePath(std::string_view name);

class TermiosSerialPort final : public SerialPort {
public:
    TermiosSerialPort() = default;
    ~TermiosSerialPort() override;
    TermiosSerialPort(const TermiosSerialPort&) = delete;
    TermiosSerialPort& operator=(const TermiosSerialPort&) = delete;

    bool Open(const std::string& path) override;
    bool Configure(const SerialConfig& config) override;
    bool Purge() override;
    bool Write(const std::uint8_t* data, std::size_t size, std::size_t& written) override;
    bool Read(std::uint8_t* data, std::size_t size, std::size_t& received) override;
    void Close() override;
    int Handle() const override { return fd_; }

    int LastError() const override { return lastError_; }

private:
    bool Fail();
    void SetModemLine(int line, bool on);

    int fd_ = -1;
    int lastError_ = 0;
    bool saved_ = false;
    termios original_{};
    bool originalArbitrary_ = false;
    std::uint32_t originalRate_ = 0;
    SerialConfig config_{};
    bool rtsByHand_ = false;
};
