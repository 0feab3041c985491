#pragma once
// The simulator as a serial port in the same process: a write is served at once and each
// piece of its answer is there for the next read; no time passes.

#include "platform/SerialPort.h"
#include "tests/sim/KvoSimulator.h"

#include <deque>

class SimSerialPort final : public SerialPort {
public:
    explicit SimSerialPort(KvoSimulator& simulator) : simulator_(simulator) {}

    bool Open(const std::string& path) override;
    bool Configure(const SerialConfig& config) override;
    bool Purge() override;
    bool Write(const std::uint8_t* data, std::size_t size, std::size_t& written) override;
    bool Read(std::uint8_t* data, std::size_t size, std::size_t& received) override;
    void Close() override;
    int Handle() const override { return open_ ? 1 : -1; }

    const std::string& Path() const { return path_; }

private:
    KvoSimulator& simulator_;
    bool open_ = false;
    std::string path_;
    std::deque<std::vector<std::uint8_t>> pieces_;
};
