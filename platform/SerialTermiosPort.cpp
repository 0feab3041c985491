/*
 * Implements SerialPort over a tty descriptor opened non-blocking. Open takes an flock and, on
 * terminals, TIOCEXCL, then saves the termios settings and any BOTHER rate, which Close puts back.
 * Configure sets raw mode with VMIN and VTIME at 0, sets a table or arbitrary rate, and stores
 * config_. Read uses config_ to build the total and interval time-outs from poll. Write loops
 * until every byte is sent or two seconds pass, raising RTS by hand when the driver refuses RS-485
 * mode. Failures keep errno in lastError_.
 */
#include "platform/SerialTermiosPort.h"

#include "platform/SerialTermios2.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Writes the note once per process: a setting the port cannot have exactly.
void NoteOnce(std::atomic<bool>& said, const char* text)
{
    // exchange returns the previous value, so only the first caller in any thread prints.
    if (!said.exchange(true))
        std::fprintf(stderr, "%s\n", text);
}

std::atomic<bool> saidStopBits{false};
std::atomic<bool> saidDtr{false};

// Only exact matches count: 14400 returns false and leaves speed untouched.
bool TableSpeed(std::uint32_t rate, speed_t& speed)
{
    struct Entry { std::uint32_t rate; speed_t speed; };
    static constexpr Entry table[] = {
        {50, B50},         {75, B75},         {110, B110},       {134, B134},
        {150, B150},       {200, B200},       {300, B300},       {600, B600},
        {1200, B1200},     {1800, B1800},     {2400, B2400},     {4800, B4800},
        {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
        {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
    };
    for (const Entry& e : table)
        if (e.rate == rate) {
            speed = e.speed;
            return true;
        }
    return false;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// Rounds up, so a deadline 0.2 ms away gives 1 rather than the 0 that callers treat as expired.
// The cap keeps the result within poll's int.
int MillisecondsUntil(Clock::time_point deadline)
{
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero())
        return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return int(std::min<long long>(ms, 1 << 30));
}

} // namespace

// "\\.\COM3" loses its prefix, leaving "COM3", whose digits 3 give /dev/ttyS2. "COM", "COM0" and
// "COM3a" come back as the text after the optional prefix.
std::string SerialDevicePath(std::string_view name)
{
    std::string_view n = name;
    if (n.starts_with("\\\\.\\"))
        n.remove_prefix(4);
    if (n.size() > 3 && EqualsIgnoringCase(n.substr(0, 3), "COM")) {
        const std::string_view digits = n.substr(3);
        unsigned number = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (ec == std::errc() && end == digits.data() + digits.size() && number >= 1)
            return "/dev/ttyS" + std::to_string(number - 1);
    }
    return std::string(n);
}

// Closing here restores the port's original settings even if the owner never calls Close.
TermiosSerialPort::~TermiosSerialPort() { Close(); }

// Must run before anything else can change errno. It lets failure paths end with `return Fail();`.
bool TermiosSerialPort::Fail()
{
    lastError_ = errno;
    return false;
}

bool TermiosSerialPort::Open(const std::string& path)
{
    Close();
    const std::string device = SerialDevicePath(path);
    // O_NONBLOCK keeps open from waiting on modem lines and lets Read and Write wait through poll.
    // O_NOCTTY keeps the device from becoming the controlling terminal.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Fail();
    // Another process holding the flock is reported as EBUSY.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        lastError_ = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        return false;
    }
    // Only terminals get TIOCEXCL; other files skip it.
    if (::isatty(fd) && ::ioctl(fd, TIOCEXCL) != 0) {
        lastError_ = errno;
        ::close(fd);
        return false;
    }
    fd_ = fd;
    // If the settings cannot be read, saved_ stays false and Close restores nothing. A BOTHER rate
    // is kept apart because restoring termios alone cannot carry it. Only the output rate is kept.
    saved_ = ::tcgetattr(fd, &original_) == 0;
    originalArbitrary_ = saved_ && UsesArbitraryBaudRate(fd);
    std::uint32_t input = 0;
    if (originalArbitrary_ && !GetBaudRates(fd, input, originalRate_))
        originalArbitrary_ = false;
    rtsByHand_ = false;
    return true;
}

bool TermiosSerialPort::Configure(const SerialConfig& config)
{
    if (fd_ < 0) {
        lastError_ = EBADF;
        return false;
    }
    // Starting from the current settings keeps bits such as hardware flow control as they were.
    termios tio{};
    if (::tcgetattr(fd_, &tio) != 0)
        return Fail();

    // Raw bytes both ways; flow-control settings other than software flow stay as they were.
    tio.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                             IXOFF | IXANY | INPCK);
    tio.c_oflag &= ~tcflag_t(OPOST);
    tio.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    tio.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    tio.c_cflag |= CREAD | CLOCAL;
    switch (config.byteSize) {
    case 5: tio.c_cflag |= CS5; break;
    case 6: tio.c_cflag |= CS6; break;
    case 7: tio.c_cflag |= CS7; break;
    // Any byteSize other than 5, 6 or 7 gives 8 bits.
    default: tio.c_cflag |= CS8; break;
    }
    switch (config.parity) {
    case SerialParity::None: break;
    case SerialParity::Odd: tio.c_cflag |= PARENB | PARODD; break;
    case SerialParity::Even: tio.c_cflag |= PARENB; break;
    // CMSPAR with PARODD gives mark parity; without PARODD it gives space parity.
    case SerialParity::Mark: tio.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case SerialParity::Space: tio.c_cflag |= PARENB | CMSPAR; break;
    }
    if (config.stopBits == SerialStopBits::OneAndHalf)
        NoteOnce(saidStopBits, "serial port: 1.5 stop bits are not available, 2 are used");
    // OneAndHalf and Two both set CSTOPB.
    if (config.stopBits != SerialStopBits::One)
        tio.c_cflag |= CSTOPB;
    // read returns at once, so every wait is done by poll in Read.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;

    // An off-table rate first goes to tcsetattr as B38400. SetArbitraryBaudRate must come after
    // tcsetattr, since tcsetattr would write the table rate back over BOTHER.
    speed_t speed = B38400;
    const bool inTable = TableSpeed(config.baudRate, speed);
    if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0)
        return Fail();
    if (::tcsetattr(fd_, TCSANOW, &tio) != 0)
        return Fail();
    if (!inTable && !SetArbitraryBaudRate(fd_, config.baudRate))
        return Fail();

    // Modem lines: best effort, a port without them still works.
    if (config.dtrHandshake) {
        NoteOnce(saidDtr, "serial port: DTR handshake is not available, DTR is held on");
        // Only raises DTR; no flow control follows from it.
        SetModemLine(TIOCM_DTR, true);
    }
    rtsByHand_ = false;
    if (config.rtsToggle) {
        // Asks the driver to drive RTS around each send. If the driver refuses, RTS is lowered
        // here and Write toggles it.
        serial_rs485 rs485{};
        rs485.flags = SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
        rtsByHand_ = ::ioctl(fd_, TIOCSRS485, &rs485) != 0;
        if (rtsByHand_)
            SetModemLine(TIOCM_RTS, false);
    }
    // Stored only when every step succeeded; Read takes its time-outs from here.
    config_ = config;
    return true;
}

// Errors are ignored and lastError_ is left as it was.
void TermiosSerialPort::SetModemLine(int line, bool on)
{
    (void)::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &line);
}

bool TermiosSerialPort::Purge()
{
    if (fd_ < 0) {
        lastError_ = EBADF;
        return false;
    }
    // Fail records errno and returns false.
    return ::tcflush(fd_, TCIOFLUSH) == 0 || Fail();
}

bool TermiosSerialPort::Write(const std::uint8_t* data, std::size_t size, std::size_t& written)
{
    written = 0;
    if (fd_ < 0) {
        lastError_ = EBADF;
        return false;
    }
    if (rtsByHand_)
        SetModemLine(TIOCM_RTS, true);
    // A write has no time-out of its own; this bound only keeps a stuck line from hanging us.
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    bool ok = true;
    while (written < size) {
        const ssize_t n = ::write(fd_, data + written, size - written);
        if (n > 0) {
            written += std::size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN, or a write of 0 bytes, falls through to wait until the port is writable.
        if (n < 0 && errno != EAGAIN) {
            ok = Fail();
            break;
        }
        pollfd p{fd_, POLLOUT, 0};
        const int wait = MillisecondsUntil(deadline);
        // Once the two seconds are gone, poll is skipped and the write fails with ETIMEDOUT.
        const int r = wait > 0 ? ::poll(&p, 1, wait) : 0;
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0) {
            lastError_ = r == 0 ? ETIMEDOUT : errno;
            ok = false;
            break;
        }
    }
    // tcdrain waits until the last byte has left the port before RTS drops, so the frame is not
    // cut off.
    if (rtsByHand_) {
        (void)::tcdrain(fd_);
        SetModemLine(TIOCM_RTS, false);
    }
    return ok;
}

bool TermiosSerialPort::Read(std::uint8_t* data, std::size_t size, std::size_t& received)
{
    received = 0;
    if (fd_ < 0) {
        lastError_ = EBADF;
        return false;
    }
    const auto start = Clock::now();
    // With constant 100, multiplier 2 and size 8, the read must end 116 ms after start. When both
    // are 0 there is no total limit.
    const bool hasTotal = config_.readTotalConstant != 0 || config_.readTotalMultiplier != 0;
    const auto total = std::chrono::milliseconds(std::uint64_t(config_.readTotalConstant) +
                                                 std::uint64_t(config_.readTotalMultiplier) * size);
    const auto totalDeadline = hasTotal ? start + total : Clock::time_point::max();
    const auto interval = std::chrono::milliseconds(config_.readIntervalTimeout);
    auto intervalDeadline = Clock::time_point::max();
    bool hungUp = false;

    while (received < size) {
        // With VMIN and VTIME 0 an empty queue reads as 0 bytes.
        const ssize_t n = ::read(fd_, data + received, size - received);
        if (n > 0) {
            received += std::size_t(n);
            // The interval deadline starts only with the first byte. Before any data arrives only
            // the total deadline applies, and with neither deadline poll waits without limit.
            if (interval.count() > 0)
                intervalDeadline = Clock::now() + interval;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return Fail();
        // After poll reported a hang-up or error, a read that still yields nothing ends the call,
        // successfully, with the bytes so far.
        if (hungUp)
            return true;

        const auto deadline = std::min(totalDeadline, intervalDeadline);
        int wait = -1;
        if (deadline != Clock::time_point::max()) {
            wait = MillisecondsUntil(deadline);
            // A time-out is not a failure: the call returns true, and the caller checks received.
            if (wait == 0)
                break;
        }
        pollfd p{fd_, POLLIN, 0};
        // After EINTR or a poll time-out the loop reads once more. If the deadline has passed, it
        // then breaks.
        const int r = ::poll(&p, 1, wait);
        if (r < 0 && errno != EINTR)
            return Fail();
        // POLLNVAL means the descriptor is not open.
        if (r > 0 && (p.revents & POLLNVAL)) {
            lastError_ = EBADF;
            return false;
        }
        hungUp = r > 0 && (p.revents & (POLLHUP | POLLERR));
    }
    return true;
}

// Puts back the saved termios settings and then the saved BOTHER rate, in that order, because
// tcsetattr would undo the rate. Errors are ignored. Closing the descriptor also releases the
// flock.
void TermiosSerialPort::Close()
{
    if (fd_ < 0)
        return;
    if (saved_) {
        (void)::tcsetattr(fd_, TCSANOW, &original_);
        if (originalArbitrary_)
            (void)SetArbitraryBaudRate(fd_, originalRate_);
    }
    (void)::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    // These resets make a second Close, or the destructor after Close, do nothing. lastError_ is
    // kept.
    fd_ = -1;
    saved_ = false;
    rtsByHand_ = false;
}
