/*
 * Speaks Modbus RTU over a serial port. TMdb opens and configures the port from its settings, then
 * sends requests framed with a CRC-16 and reads checked answers, retrying on failure. Open first
 * closes any previous session, then opens the port and calls Configure, which may close it again.
 * ReadHoldingRegisters and WriteSingleRegister build function 3 and function 6 requests and run
 * them through Transaction. The second constructor takes the port and sleeper from the caller; the
 * default one uses a termios port and the first listed serial port.
 */
#include "device/MdbComp.h"

#include "device/uWin32Tools.h"
#include "platform/SerialTermiosPort.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// An exception answer: address, function, code and the CRC.
constexpr std::size_t ShortestAnswer = 5;

struct RateEntry { std::uint32_t bits; std::uint32_t charTime; };

constexpr RateEntry rateTable[] = {
    {110, 192},  {300, 64},   {600, 32},   {1200, 16},  {2400, 8},   {4800, 4},     {9600, 2},
    {14400, 1},  {19200, 1},  {38400, 1},  {56000, 1},  {57600, 1},  {115200, 1},
};

const RateEntry& Rate(TBaudRate rate)
{
    const auto i = std::size_t(rate);
    // A rate past the end of the table falls back to the br9600 entry.
    return rateTable[i < std::size(rateTable) ? i : std::size_t(TBaudRate::br9600)];
}

std::string FirstSerialPort()
{
    std::vector<std::string> names;
    EnumSerialPorts(names);
    return names.empty() ? std::string() : names.front();
}

// The number a port name carries from its fourth character on ("COM12" gives 12).
unsigned PortNumber(const std::string& name)
{
    // Example: "COM 7" skips the space at index 3 and gives 7. Names of three characters or fewer
    // give 0, and values stop growing at 100000.
    std::size_t i = 3;
    while (i < name.size() && name[i] == ' ')
        ++i;
    unsigned number = 0;
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i)
        number = std::min(number * 10 + unsigned(name[i] - '0'), 100000u);
    return number;
}

} // namespace

std::uint32_t BaudRateBits(TBaudRate rate) { return Rate(rate).bits; }
std::uint32_t BaudRateCharTime(TBaudRate rate) { return Rate(rate).charTime; }

TMdb::TMdb() : TMdb(std::make_unique<TermiosSerialPort>(), DefaultSleeper())
{
    comString_ = FirstSerialPort();
}

TMdb::TMdb(std::unique_ptr<SerialPort> port, Sleeper& sleeper)
    : port_(std::move(port)), sleeper_(sleeper)
{
}

TMdb::~TMdb()
{
    OnOpen = nullptr;
    OnClose = nullptr;
    OnShowSt = nullptr;
    Close();
}

void TMdb::SetComString(const std::string& value)
{
    if (value != comString_)
        comString_ = value;
}

void TMdb::Fire(const TNotifyEvent& event)
{
    if (event)
        event(*this);
}

void TMdb::Open()
{
    Close();
    openError_.clear();
    if (comString_.empty())
        return;
    const std::string path = PortNumber(comString_) >= 10 ? "\\\\.\\" + comString_ : comString_;
    if (!port_->Open(path)) {
        const int error = port_->LastError();
        // On failure openError_ gets the path and the errno text, and no events fire.
        openError_ = SerialDevicePath(path) + ": " + (error ? std::strerror(error) : "cannot open");
        return;
    }
    active_ = true;
    Configure();
    // Configure closes the port on failure, and closing fires OnClose. Checking active_ again
    // keeps OnOpen from firing for a port that is already closed.
    if (active_)
        Fire(OnOpen);
    if (active_)
        Fire(OnShowSt);
}

void TMdb::Configure()
{
    const std::uint32_t t = BaudRateCharTime(baudRate_);
    SerialConfig config;
    config.baudRate = BaudRateBits(baudRate_);
    // Values past the serial layer's ranges are clamped: a parity of 7 becomes 4, and stop bits of
    // 3 become 2.
    config.parity = SerialParity(std::min<std::uint8_t>(std::uint8_t(parity_), 4));
    config.stopBits = SerialStopBits(std::min<std::uint8_t>(std::uint8_t(stopBits_), 2));
    config.byteSize = byteSize_;
    config.dtrHandshake = enableDTR_;
    config.rtsToggle = enableRTS_;
    // The read timeouts scale with the rate's charTime. With charTime 2, the interval is 10 and
    // the per-byte multiplier 8, and responseTime_ is the constant.
    config.readIntervalTimeout = 5 * t;
    config.readTotalMultiplier = 4 * t;
    config.readTotalConstant = responseTime_;
    if (!port_->Configure(config))
        Close();
}

void TMdb::Close()
{
    if (!active_)
        return;
    port_->Close();
    active_ = false;
    Fire(OnClose);
    Fire(OnShowSt);
}

// Modbus CRC-16: starts at 0xFFFF, uses polynomial 0xA001, and the low byte goes first. Over a
// frame that includes its own CRC it gives 0, which is how answers are checked.
std::uint16_t TMdb::CalcCrc16(const std::uint8_t* data, std::size_t length)
{
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? std::uint16_t((crc >> 1) ^ 0xA001) : std::uint16_t(crc >> 1);
    }
    return crc;
}

bool TMdb::Transaction(std::uint8_t* request, std::size_t length, std::uint8_t* answer,
                       std::size_t expectedLength, std::size_t& answerLength)
{
    // request must have room for two more bytes after length.
    const std::uint16_t crc = CalcCrc16(request, length);
    request[length] = std::uint8_t(crc & 0xFF);
    request[length + 1] = std::uint8_t(crc >> 8);

    // A repeatCount_ below 1 still gives one attempt.
    const int attempts = std::max<int>(1, repeatCount_);
    int attempt = 0;
    bool good = false;
    answerLength = 0;
    for (;;) {
        // Only what comes before this purge is dropped. An answer later than the attempt (over
        // 2 s) is read as the answer to the next request of the same length: RTU frames carry
        // no transaction number to tell them apart.
        port_->Purge();
        Fire(OnSend);
        std::size_t written = 0;
        (void)port_->Write(request, length + 2, written);
        // Each attempt reads up to three times, waiting 300, 200 and then 100 ms, and stops at the
        // first answer whose CRC checks. Each read replaces the last, so bytes from separate reads
        // are never joined.
        for (int k = 3; k >= 1 && !good; --k) {
            sleeper_.Sleep(std::chrono::milliseconds(k * 100));
            answerLength = 0;
            (void)port_->Read(answer, expectedLength + 5, answerLength);
            answerLength = std::min(answerLength, expectedLength + 5);
            // A shorter read checks by chance: FF FF from an idle line is the CRC of nothing.
            good = answerLength >= ShortestAnswer && CalcCrc16(answer, answerLength) == 0;
        }
        ++attempt;
        repDone_ = attempt;
        if (good)
            break;
        // OnRepeat fires after every failed attempt, the last one included.
        Fire(OnRepeat);
        if (attempt >= attempts)
            break;
    }
    // lastRefused_ marks an exception reply: 5 bytes, the same slave, and the function with its
    // high bit set, for example 0x83 for a function 3 request.
    lastResult_ = good;
    // An earlier try without a checked answer may have been carried out: only a refusal of the
    // first try says that nothing was done.
    lastRefused_ = good && attempt == 1 && answerLength == ShortestAnswer && answer[0] == request[0] &&
                   answer[1] == (request[1] | 0x80);
    Fire(OnShowSt);
    if (OnReceive)
        OnReceive(*this, good);
    return good;
}

bool TMdb::ReadHoldingRegisters(std::uint8_t slave, std::uint16_t start, std::uint16_t count,
                                std::span<std::uint16_t> values)
{
    // At most 125 registers per request, and values must hold at least count entries.
    if (count == 0 || count > 125 || values.size() < count)
        return false;
    std::array<std::uint8_t, RequestBufferSize> request{};
    std::array<std::uint8_t, AnswerBufferSize> answer{};
    // start counts from 1: register 1 goes out as address 0, and start 0 wraps to 0xFFFF.
    const std::uint16_t address = std::uint16_t(start - 1);
    request[0] = slave;
    request[1] = 3;
    request[2] = std::uint8_t(address >> 8);
    request[3] = std::uint8_t(address & 0xFF);
    request[4] = std::uint8_t(count >> 8);
    request[5] = std::uint8_t(count & 0xFF);
    std::size_t got = 0;
    // A whole answer is slave, function, byte count, 2·count data bytes and the CRC: 9 bytes for 2
    // registers.
    const std::size_t whole = 2u * count + 5;
    // A checked answer that is not whole would leave words with no answer in them: not taken.
    const bool ok = Transaction(request.data(), 6, answer.data(), 2u * count + 4, got) &&
                    answer[0] == slave && answer[1] == 3 && got == whole;
    if (ok)
        for (std::size_t i = 0; i < count; ++i)
            values[i] = std::uint16_t(answer[3 + 2 * i] << 8 | answer[4 + 2 * i]);
    return ok;
}

bool TMdb::WriteSingleRegister(std::uint8_t slave, std::uint16_t reg, std::uint16_t value)
{
    std::array<std::uint8_t, RequestBufferSize> request{};
    std::array<std::uint8_t, AnswerBufferSize> answer{};
    const std::uint16_t address = std::uint16_t(reg - 1);
    request[0] = slave;
    request[1] = 6;
    request[2] = std::uint8_t(address >> 8);
    request[3] = std::uint8_t(address & 0xFF);
    request[4] = std::uint8_t(value >> 8);
    request[5] = std::uint8_t(value & 0xFF);
    std::size_t got = 0;
    // The write is confirmed only by an 8-byte answer whose first six bytes repeat the request.
    return Transaction(request.data(), 6, answer.data(), 8, got) && got == 8 &&
           std::memcmp(answer.data(), request.data(), 6) == 0;
}
