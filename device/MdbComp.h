#pragma once
// TMdb: the Modbus RTU master over one serial port (function 3 read holding registers,
// function 6 write single register). Every call blocks until the exchange is over, returns a
// Boolean and never throws; progress shows through the events.

#include "platform/SerialPort.h"
#include "platform/Sleeper.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

enum class TBaudRate : std::uint8_t {
    br110, br300, br600, br1200, br2400, br4800, br9600,
    br14400, br19200, br38400, br56000, br57600, br115200
};
enum class TParity : std::uint8_t { prNone, prOdd, prEven, prMark, prSpace };
enum class TStopBits : std::uint8_t { sbOneStopBit, sbOne5StopBits, sbTwoStopBits };

// Bits per second of a rate, and the character time in milliseconds that sets the time-outs.
std::uint32_t BaudRateBits(TBaudRate rate);
std::uint32_t BaudRateCharTime(TBaudRate rate);

class TMdb;
using TNotifyEvent = std::function<void(TMdb& sender)>;
using TComReadEvent = std::function<void(TMdb& sender, bool readOk)>;

class TMdb {
public:
    static constexpr std::size_t RequestBufferSize = 256;
    static constexpr std::size_t AnswerBufferSize = 264; // the longest read is 259 bytes

    // The termios port and the real sleeper; the port name is the first of the PC's ports.
    TMdb();
    // A port and a sleeper of the caller's (tests); the sleeper must outlive the master.
    TMdb(std::unique_ptr<SerialPort> port, Sleeper& sleeper);
    // Closes the port without the open, close and show-state events.
    ~TMdb();
    TMdb(const TMdb&) = delete;
    TMdb& operator=(const TMdb&) = delete;

    const std::string& ComString() const { return comString_; }
    void SetComString(const std::string& value);
    TBaudRate BaudRate() const { return baudRate_; }
    void SetBaudRate(TBaudRate value) { baudRate_ = value; }
    TParity Parity() const { return parity_; }
    void SetParity(TParity value) { parity_ = value; }
    TStopBits StopBits() const { return stopBits_; }
    void SetStopBits(TStopBits value) { stopBits_ = value; }
    bool EnableDTR() const { return enableDTR_; }
    void SetEnableDTR(bool value) { enableDTR_ = value; }
    bool EnableRTS() const { return enableRTS_; }
    void SetEnableRTS(bool value) { enableRTS_ = value; }
    std::uint8_t RepeatCount() const { return repeatCount_; }
    void SetRepeatCount(std::uint8_t value) { repeatCount_ = value; }
    std::uint16_t ResponseTime() const { return responseTime_; }
    void SetResponseTime(std::uint16_t value) { responseTime_ = value; }
    std::uint8_t ByteSize() const { return byteSize_; }

    bool Active() const { return active_; }
    bool LastResult() const { return lastResult_; }
    // The last request's first try was answered by an exception answer from the slave asked:
    // refused, not carried out. False after a try without a checked answer, where the outcome
    // is not known.
    bool LastRefused() const { return lastRefused_; }
    std::int32_t RepDone() const { return repDone_; }
    int Handle() const { return port_->Handle(); }
    // Why the last Open failed, as the port's path and the system's reason; empty after a
    // good open.
    const std::string& OpenError() const { return openError_; }

    // Opens and configures the port named by ComString; the caller reads Active.
    void Open();
    void Close();

    // Function 3: Count (1 to 125) registers from Start (numbered from 1) into values, which are
    // written only when the result is true.
    bool ReadHoldingRegisters(std::uint8_t slave, std::uint16_t start, std::uint16_t count,
                              std::span<std::uint16_t> values);
    // Function 6: one register (numbered from 1); true when the answer echoes the request.
    bool WriteSingleRegister(std::uint8_t slave, std::uint16_t reg, std::uint16_t value);

    static std::uint16_t CalcCrc16(const std::uint8_t* data, std::size_t length);

    TNotifyEvent OnOpen;
    TNotifyEvent OnClose;
    TNotifyEvent OnShowSt;
    TNotifyEvent OnRepeat;
    TNotifyEvent OnSend;
    TComReadEvent OnReceive;

private:
    void Configure();
    bool Transaction(std::uint8_t* request, std::size_t length, std::uint8_t* answer,
                     std::size_t expectedLength, std::size_t& answerLength);
    void Fire(const TNotifyEvent& event);

    std::unique_ptr<SerialPort> port_;
    Sleeper& sleeper_;
    std::string comString_;
    std::string openError_;
    bool active_ = false;
    TBaudRate baudRate_ = TBaudRate::br9600;
    TParity parity_ = TParity::prOdd;
    TStopBits stopBits_ = TStopBits::sbOneStopBit;
    std::uint8_t byteSize_ = 8;
    bool enableDTR_ = false;
    bool enableRTS_ = false;
    std::int32_t repDone_ = 0;
    std::uint8_t repeatCount_ = 3;
    std::uint16_t responseTime_ = 500;
    bool lastResult_ = false;
    bool lastRefused_ = false;
};
