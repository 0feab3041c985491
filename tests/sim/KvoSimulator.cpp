/*
 * Simulates a Modbus RTU slave for tests. Serve takes one request frame, checks its CRC, decodes
 * function 3 (read registers) and function 6 (write one register) against a sparse register bank,
 * and builds the answer with its CRC. Registers exist only in listed ranges, and a smaller set
 * accepts bus writes; some writes have side effects through Store. Fault rules added by tests can
 * drop, damage, split or delay the answer for a given function and register. Every frame is logged
 * and passed to an optional observer, and one mutex guards the bank, rules, log and observer.
 */
#include "tests/sim/KvoSimulator.h"

#include <cstdio>

namespace {

// A write of 1 here counts one commit.
constexpr std::uint16_t CommitRegister = 900;
// Writing ClockSetCommand here copies registers 1307 to 1309 into 1300 to 1302.
constexpr std::uint16_t ClockSetRegister = 1310;
constexpr std::uint16_t ClockSetCommand = 0x0200;

// Both ends are inclusive.
struct Range { std::uint16_t first; std::uint16_t last; };

// Registers that exist: Get returns 0 and Set does nothing outside them, and a read touching any
// other register gets exception 2.
constexpr Range bankRanges[] = {
    {801, 920}, {1269, 1272}, {1274, 1274}, {1285, 1286}, {1294, 1294},
    {1300, 1302}, {1307, 1310}, {1311, 1320}, {1321, 2000},
};

// The subset a function 6 write may change; other bank registers can still be set through Set.
constexpr Range writableRanges[] = {
    {801, 807}, {879, 880}, {891, 892}, {900, 920}, {1269, 1272}, {1274, 1274}, {1307, 1310},
};

template <std::size_t N>
bool InRanges(const Range (&ranges)[N], std::uint16_t reg)
{
    for (const Range& r : ranges)
        if (reg >= r.first && reg <= r.last)
            return true;
    return false;
}

// Modbus sends the CRC low byte first.
void AppendCrc(std::vector<std::uint8_t>& frame)
{
    const std::uint16_t crc = SimCrc16(frame);
    frame.push_back(std::uint8_t(crc & 0xFF));
    frame.push_back(std::uint8_t(crc >> 8));
}

// The function code with its top bit set marks the answer as an exception.
std::vector<std::uint8_t> ExceptionAnswer(std::uint8_t slave, std::uint8_t function, std::uint8_t code)
{
    std::vector<std::uint8_t> answer{slave, std::uint8_t(function | 0x80), code};
    AppendCrc(answer);
    return answer;
}

} // namespace

// Starts at 0xFFFF and for each bit shifts right, xoring 0xA001 when the dropped bit was 1; over a
// frame that ends in its own CRC the result is 0, which Serve uses as its check.
std::uint16_t SimCrc16(std::span<const std::uint8_t> data)
{
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? std::uint16_t((crc >> 1) ^ 0xA001) : std::uint16_t(crc >> 1);
    }
    return crc;
}

// faults is indexed by the numeric value of r.fault, so its entries must follow SimFault's order,
// with entry 0 empty for no fault.
std::string DescribeRequest(const SimRequest& r)
{
    static const char* const faults[] = {"", " [silence]", " [bad crc]", " [exception]",
                                         " [other slave]", " [split]", " [wrong echo]",
                                         " [not stored]", " [late]"};
    char text[160];
    // A bad-CRC frame was never decoded, so only its size is shown.
    if (!r.crcOk)
        std::snprintf(text, sizeof text, "frame of %zu bytes with a bad CRC ignored", r.frame.size());
    else if (r.function == 3)
        std::snprintf(text, sizeof text, "slave %u read %u from %u", r.slave, r.value, r.reg);
    else if (r.function == 6)
        std::snprintf(text, sizeof text, "slave %u write %u := %u (0x%04X)", r.slave, r.reg,
                      r.value, r.value);
    else
        std::snprintf(text, sizeof text, "slave %u function %u", r.slave, r.function);
    std::string line = text;
    // An exception is reported instead of "no answer"; bad-CRC frames get neither note.
    if (r.exceptionCode)
        line += " -> exception " + std::to_string(r.exceptionCode);
    else if (r.crcOk && !r.answered)
        line += " -> no answer";
    line += faults[std::size_t(r.fault)];
    return line;
}

// Registers 891/1285 and 892/1286 start equal, the pairs Store keeps in step on later writes.
KvoSimulator::KvoSimulator(std::uint8_t slave) : slave_(slave)
{
    bank_[879] = 1111; // Administrator password
    bank_[880] = 2222; // Operator password
    bank_[891] = bank_[1285] = 5; // port 2: 9600
    bank_[892] = bank_[1286] = 0; // port 2: no parity
    bank_[1294] = 1;              // port 2 address
    bank_[898] = 1;               // serial number
    bank_[899] = 2026;            // year of production
    bank_[1300] = 0x1226;         // 26-12-06 12:00:00
    bank_[1301] = 0x1206;
    bank_[1302] = 0x0000;
}

std::uint8_t KvoSimulator::Slave() const
{
    std::lock_guard lock(mutex_);
    return slave_;
}

void KvoSimulator::SetSlave(std::uint8_t slave)
{
    std::lock_guard lock(mutex_);
    slave_ = slave;
}

bool KvoSimulator::InBank(std::uint16_t reg) { return InRanges(bankRanges, reg); }

bool KvoSimulator::Writable(std::uint16_t reg) { return InRanges(writableRanges, reg); }

std::uint16_t KvoSimulator::Get(std::uint16_t reg) const
{
    std::lock_guard lock(mutex_);
    return InBank(reg) ? bank_[reg] : 0;
}

void KvoSimulator::Set(std::uint16_t reg, std::uint16_t value)
{
    std::lock_guard lock(mutex_);
    if (InBank(reg))
        bank_[reg] = value;
}

// Each value goes through Set, which locks once per register and skips registers outside the bank.
void KvoSimulator::SetBlock(std::uint16_t first, std::span<const std::uint16_t> values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        Set(std::uint16_t(first + i), values[i]);
}

void KvoSimulator::AddFault(const SimFaultRule& rule)
{
    std::lock_guard lock(mutex_);
    faults_.push_back(rule);
}

void KvoSimulator::ClearFaults()
{
    std::lock_guard lock(mutex_);
    faults_.clear();
}

// Returns a copy taken under the lock, so the caller can read it while requests are served.
std::vector<SimRequest> KvoSimulator::Log() const
{
    std::lock_guard lock(mutex_);
    return log_;
}

void KvoSimulator::ClearLog()
{
    std::lock_guard lock(mutex_);
    log_.clear();
}

void KvoSimulator::SetObserver(std::function<void(const SimRequest&)> observer)
{
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

int KvoSimulator::Commits() const
{
    std::lock_guard lock(mutex_);
    return commits_;
}

// Takes the first rule for this function and register with uses left: a positive count drops by
// one, a negative one never runs out, and zero means spent. Serve calls it with mutex_ held.
const SimFaultRule* KvoSimulator::TakeFault(std::uint8_t function, std::uint16_t reg)
{
    for (SimFaultRule& rule : faults_) {
        if (rule.function != function || rule.reg != reg || rule.times == 0)
            continue;
        if (rule.times > 0)
            --rule.times;
        return &rule;
    }
    return nullptr;
}

// Serve calls this with mutex_ held; it writes the register, then applies the side effects of the
// few registers below.
void KvoSimulator::Store(std::uint16_t reg, std::uint16_t value)
{
    bank_[reg] = value;
    switch (reg) {
    case CommitRegister:
        if (value == 1)
            ++commits_;
        break;
    case ClockSetRegister:
        if (value == ClockSetCommand)
            for (int i = 0; i < 3; ++i)
                bank_[1300 + i] = bank_[1307 + i];
        break;
    // Writes to 891, 892 and 1274 are mirrored into 1285, 1286 and 1294.
    case 891: bank_[1285] = value; break;
    case 892: bank_[1286] = value; break;
    case 1274: bank_[1294] = value; break;
    default: break;
    }
}

SimAnswer KvoSimulator::Serve(std::span<const std::uint8_t> frame)
{
    SimAnswer answer;
    SimRequest request;
    request.frame.assign(frame.begin(), frame.end());
    // Needs at least address, function and two CRC bytes, and a CRC over the whole frame that
    // comes out 0.
    request.crcOk = frame.size() >= 4 && SimCrc16(frame) == 0;

    // The observer is copied under the lock and called after it is released, so it runs outside
    // the lock.
    std::function<void(const SimRequest&)> observer;
    {
        std::lock_guard lock(mutex_);
        observer = observer_;
        if (request.crcOk) {
            request.slave = frame[0];
            request.function = frame[1];
            if (frame.size() == 8) {
                // The frame carries a 0-based address; adding 1 gives the bank's register number,
                // so address 899 is register 900.
                request.reg = std::uint16_t((frame[2] << 8 | frame[3]) + 1);
                // For function 3 this word is the register count, for function 6 the value to
                // write.
                request.value = std::uint16_t(frame[4] << 8 | frame[5]);
            }
        }
        // A frame for another slave or with a bad CRC gets an empty answer and is only logged.
        if (request.crcOk && request.slave == slave_) {
            const SimFaultRule* rule = TakeFault(request.function, request.reg);
            const SimFault fault = rule ? rule->fault : SimFault::None;
            request.fault = fault;
            const bool isRead = request.function == 3 && frame.size() == 8;
            const bool isWrite = request.function == 6 && frame.size() == 8;
            std::vector<std::uint8_t>& out = answer.first;
            if (fault == SimFault::Exception) {
                request.exceptionCode = rule->exceptionCode;
            } else if (!isRead && !isWrite) {
                request.exceptionCode = 1; // illegal function
            } else if (isRead) {
                const unsigned count = request.value;
                // Reading 3 registers from 1300 covers 1300 to 1302.
                const unsigned last = request.reg + count - 1;
                if (count == 0 || count > 125)
                    request.exceptionCode = 3; // illegal data value
                else {
                    for (unsigned r = request.reg; r <= last; ++r)
                        if (r > LastRegister || !InBank(std::uint16_t(r)))
                            request.exceptionCode = 2; // illegal data address
                }
                if (!request.exceptionCode) {
                    // The byte count is two per register, and each register is sent high byte
                    // first.
                    out = {slave_, 3, std::uint8_t(2 * count)};
                    for (unsigned r = request.reg; r <= last; ++r) {
                        out.push_back(std::uint8_t(bank_[r] >> 8));
                        out.push_back(std::uint8_t(bank_[r] & 0xFF));
                    }
                }
            } else {
                if (request.reg > LastRegister || !Writable(request.reg))
                    request.exceptionCode = 2;
                else {
                    // Silence, OtherSlave and NotStored leave the bank unchanged; other faults
                    // still store the value.
                    const bool stored = fault != SimFault::Silence && fault != SimFault::OtherSlave &&
                                        fault != SimFault::NotStored;
                    if (stored)
                        Store(request.reg, request.value);
                    // The answer echoes the address, function, register and value; WrongEcho
                    // echoes the value plus one.
                    out.assign(frame.begin(), frame.begin() + 6);
                    if (fault == SimFault::WrongEcho) {
                        const std::uint16_t other = std::uint16_t(request.value + 1);
                        out[4] = std::uint8_t(other >> 8);
                        out[5] = std::uint8_t(other & 0xFF);
                    }
                }
            }
            if (request.exceptionCode)
                out = ExceptionAnswer(slave_, request.function, request.exceptionCode);
            else
                AppendCrc(out);

            // Faults act on the finished frame: BadCrc damages the last CRC byte, OtherSlave
            // re-addresses it to slave_ + 1 with a new CRC, and LateAnswer adds the rule's delay.
            switch (fault) {
            case SimFault::Silence: out.clear(); break;
            case SimFault::BadCrc: out.back() ^= 0x5A; break;
            case SimFault::OtherSlave:
                out.resize(out.size() - 2);
                out[0] = std::uint8_t(slave_ + 1);
                AppendCrc(out);
                break;
            case SimFault::SplitAnswer: {
                // A 7-byte answer to a one-register read splits into 3 and 4 bytes; an 8-byte echo
                // splits into 4 and 4.
                const auto half = std::ptrdiff_t(out.size() / 2);
                answer.second.assign(out.begin() + half, out.end());
                out.resize(std::size_t(half));
                break;
            }
            case SimFault::LateAnswer: answer.delay = rule->delay; break;
            default: break;
            }
            // Only the first part counts, so a Silence answer is logged as unanswered.
            request.answered = !out.empty();
        }
        // Every frame is logged, including those that were ignored.
        log_.push_back(request);
    }
    if (observer)
        observer(request);
    return answer;
}
