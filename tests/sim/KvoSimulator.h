#pragma once
// The KVO controller as a Modbus RTU slave: its register bank, the effects of writes, a log of
// every request and fault rules that make chosen requests go wrong.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

enum class SimFault : std::uint8_t {
    None,
    Silence,     // no answer; a write is not stored
    BadCrc,      // the answer with its last byte spoilt
    Exception,   // an exception answer with the rule's code; a write is not stored
    OtherSlave,  // the answer carries another slave address; a write is not stored
    SplitAnswer, // the answer in two pieces with a pause between them
    WrongEcho,   // a write is stored but echoed with another value
    NotStored,   // a write is echoed but not stored
    LateAnswer,  // the answer after the rule's delay (in process, where no time passes, at once)
};

struct SimFaultRule {
    std::uint8_t function = 3;     // Modbus function the rule applies to
    std::uint16_t reg = 0;         // first register of the request, numbered from 1
    SimFault fault = SimFault::Silence;
    std::uint8_t exceptionCode = 4;
    int times = -1;                // requests it hits; -1 for all
    std::chrono::milliseconds delay{0}; // how late a late answer comes
};

struct SimRequest {
    std::vector<std::uint8_t> frame;
    std::uint8_t slave = 0;
    std::uint8_t function = 0;
    std::uint16_t reg = 0;    // numbered from 1
    std::uint16_t value = 0;  // the count of a read, the value of a write
    bool crcOk = false;
    bool answered = false;
    std::uint8_t exceptionCode = 0;
    SimFault fault = SimFault::None;
};

// A request's answer: nothing (silence), one piece, or two pieces with a pause between; the
// first piece goes out after `delay`.
struct SimAnswer {
    std::vector<std::uint8_t> first;
    std::vector<std::uint8_t> second;
    std::chrono::milliseconds delay{0};
};

std::string DescribeRequest(const SimRequest& request);

class KvoSimulator {
public:
    static constexpr std::uint16_t LastRegister = 2000;

    explicit KvoSimulator(std::uint8_t slave = 1);

    std::uint8_t Slave() const;
    void SetSlave(std::uint8_t slave);

    // The registers the controller has, and those a master may write.
    static bool InBank(std::uint16_t reg);
    static bool Writable(std::uint16_t reg);

    // Register access for tests and front ends (numbered from 1; 0 outside the bank).
    std::uint16_t Get(std::uint16_t reg) const;
    void Set(std::uint16_t reg, std::uint16_t value);
    void SetBlock(std::uint16_t first, std::span<const std::uint16_t> values);

    void AddFault(const SimFaultRule& rule);
    void ClearFaults();

    std::vector<SimRequest> Log() const;
    void ClearLog();
    // Called for every request after it is served (on the serving thread).
    void SetObserver(std::function<void(const SimRequest&)> observer);

    // Writes of 1 to the commit register.
    int Commits() const;

    // Serves one request frame (CRC included).
    SimAnswer Serve(std::span<const std::uint8_t> frame);

private:
    const SimFaultRule* TakeFault(std::uint8_t function, std::uint16_t reg);
    void Store(std::uint16_t reg, std::uint16_t value);

    mutable std::mutex mutex_;
    std::uint8_t slave_;
    std::array<std::uint16_t, LastRegister + 1> bank_{};
    std::vector<SimFaultRule> faults_;
    std::vector<SimRequest> log_;
    std::function<void(const SimRequest&)> observer_;
    int commits_ = 0;
};

// Modbus RTU frame check.
std::uint16_t SimCrc16(std::span<const std::uint8_t> data);
