#pragma once
// A serial port as the Modbus master sees it. Every call returns whether it succeeded; the
// termios port and the test ports implement it.

#include <cstddef>
#include <cstdint>
#include <string>

enum class SerialParity : std::uint8_t { None, Odd, Even, Mark, Space };
enum class SerialStopBits : std::uint8_t { One, OneAndHalf, Two };

struct SerialConfig {
    std::uint32_t baudRate = 9600;
    SerialParity parity = SerialParity::None;
    SerialStopBits stopBits = SerialStopBits::One;
    std::uint8_t byteSize = 8;
    bool dtrHandshake = false; // DTR flow control; DTR is held on where it cannot be had
    bool rtsToggle = false;    // RTS raised while sending
    // Read time-outs in milliseconds: total = constant + requested bytes x multiplier, from the
    // start of the read; interval = the longest silence after a byte. 0 disables either.
    std::uint32_t readIntervalTimeout = 0;
    std::uint32_t readTotalMultiplier = 0;
    std::uint32_t readTotalConstant = 0;
};

class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Opens the device exclusively. A port already open is closed first.
    virtual bool Open(const std::string& path) = 0;
    // Line settings and read time-outs; the port's other settings stay as they were.
    virtual bool Configure(const SerialConfig& config) = 0;
    // Drops whatever waits in both directions.
    virtual bool Purge() = 0;
    virtual bool Write(const std::uint8_t* data, std::size_t size, std::size_t& written) = 0;
    // Reads up to size bytes, ending at the first time-out of the configuration.
    virtual bool Read(std::uint8_t* data, std::size_t size, std::size_t& received) = 0;
    // Restores the settings the port had when it was opened and releases it.
    virtual void Close() = 0;
    // The descriptor, -1 when closed.
    virtual int Handle() const = 0;
    // errno of the last call that failed; 0 when the port cannot tell.
    virtual int LastError() const { return 0; }
};
