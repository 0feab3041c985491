// The termios serial port on a pseudo-terminal, and the serial-port list from a made-up sysfs.

#include "platform/SerialPortList.h"
#include "platform/SerialTermios2.h"
#include "platform/SerialTermiosPort.h"
#include "tests/support/RawPty.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Writes bytes to the far end, as a device on the line would.
void Send(const RawPty& pty, std::initializer_list<std::uint8_t> bytes)
{
    // The bytes are copied into a vector so write gets one contiguous buffer. A failed ASSERT here
    // ends only this helper, not the test that called it.
    const std::vector<std::uint8_t> v(bytes);
    ASSERT_EQ(::write(pty.Far(), v.data(), v.size()), ssize_t(v.size()));
}

// Turns a steady-clock span into fractional milliseconds, so 140 ms and 250 µs gives 140.25.
double Ms(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Reads the CPU time of the calling thread alone, in milliseconds. For example, tv_sec 1 and
// tv_nsec 500000 give 1000.5. Two readings around a read show whether the thread slept or kept
// running.
double ThreadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

TEST(SerialPort, WindowsNamesMapToDevicePaths)
{
    const std::pair<const char*, const char*> cases[] = {
        {"COM1", "/dev/ttyS0"},   {"com3", "/dev/ttyS2"},       {"\\\\.\\COM10", "/dev/ttyS9"},
        {"COM0", "COM0"},         {"COM1x", "COM1x"},           {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"\\\\.\\/dev/pts/3", "/dev/pts/3"},
    };
    for (const auto& [name, path] : cases)
        EXPECT_EQ(SerialDevicePath(name), path) << name;
}

TEST(SerialPort, OpensExclusivelyAndRestoresTheSettingsOnClose)
{
    RawPty pty;
    ASSERT_FALSE(pty.Path().empty());
    termios before{};
    // The settings are taken before Open so that, after Close, they can be compared field by
    // field.
    ASSERT_EQ(::tcgetattr(pty.Near(), &before), 0);

    TermiosSerialPort port;
    ASSERT_TRUE(port.Open(pty.Path()));
    TermiosSerialPort second;
    // While the first port holds the path, a second Open fails and leaves its handle at -1.
    EXPECT_FALSE(second.Open(pty.Path()));
    EXPECT_EQ(second.Handle(), -1);

    SerialConfig config;
    config.baudRate = 14400;
    config.parity = SerialParity::Mark;
    config.stopBits = SerialStopBits::Two;
    ASSERT_TRUE(port.Configure(config));
    termios during{};
    ASSERT_EQ(::tcgetattr(pty.Near(), &during), 0);
    // A pseudo-terminal clears PARENB itself; the rest of the mark parity shows.
    EXPECT_EQ(during.c_cflag & (PARODD | CMSPAR | CSTOPB | CSIZE),
              tcflag_t(PARODD | CMSPAR | CSTOPB | CS8));
    // Raw mode needs no line editing, no echo and no signal characters. On input it needs no XON
    // flow control and no CR-to-NL translation.
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(during.c_iflag & (IXON | ICRNL), 0u);
    std::uint32_t in = 0, out = 0;
    // Only the output speed is checked. 14400 is not one of the classic termios speed constants.
    ASSERT_TRUE(GetBaudRates(pty.Near(), in, out));
    EXPECT_EQ(out, 14400u);

    // Calling Configure again on an open port must replace the earlier speed and parity.
    config.baudRate = 19200;
    config.parity = SerialParity::Odd;
    ASSERT_TRUE(port.Configure(config));
    ASSERT_TRUE(GetBaudRates(pty.Near(), in, out));
    EXPECT_EQ(out, 19200u);

    // Close must put back exactly the attributes read before Open.
    port.Close();
    termios after{};
    ASSERT_EQ(::tcgetattr(pty.Near(), &after), 0);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    // This Open succeeds only if Close gave up the exclusive hold.
    EXPECT_TRUE(second.Open(pty.Path())); // released
}

TEST(SerialPort, NearestSettingIsTakenAndSaidOnce)
{
    RawPty pty;
    TermiosSerialPort port;
    ASSERT_TRUE(port.Open(pty.Path()));
    SerialConfig config;
    config.stopBits = SerialStopBits::OneAndHalf;
    config.dtrHandshake = true;
    config.rtsToggle = true;
    // stderr is captured across two Configure calls to show that each warning is printed once, not
    // once per call.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(port.Configure(config));
    EXPECT_TRUE(port.Configure(config));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "serial port: 1.5 stop bits are not available, 2 are used\n"
                    "serial port: DTR handshake is not available, DTR is held on\n");
    termios tio{};
    ASSERT_EQ(::tcgetattr(pty.Near(), &tio), 0);
    // The request for 1.5 stop bits falls back to two, which shows as CSTOPB.
    EXPECT_TRUE(tio.c_cflag & CSTOPB);
    const std::uint8_t frame[] = {1, 2, 3};
    std::size_t written = 0;
    EXPECT_TRUE(port.Write(frame, 3, written)); // RTS by hand where the driver cannot
    EXPECT_EQ(written, 3u);
}

TEST(SerialPort, ReadsEndByTotalOrIntervalTimeOutWithoutSpinning)
{
    RawPty pty;
    TermiosSerialPort port;
    ASSERT_TRUE(port.Open(pty.Path()));
    SerialConfig config;
    config.readIntervalTimeout = 30;
    config.readTotalMultiplier = 4;
    config.readTotalConstant = 100;
    ASSERT_TRUE(port.Configure(config));
    std::uint8_t buffer[64];
    std::size_t got = 99;

    // Silence: the total time-out, 100 + 10 x 4 ms from the start of the read (the interval
    // time-out only runs once a byte has come).
    const double cpu0 = ThreadCpuMs();
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(port.Read(buffer, 10, got));
    double elapsed = Ms(std::chrono::steady_clock::now() - start);
    EXPECT_EQ(got, 0u);
    // 140 ms is the total time-out for a 10-byte request. The 400 ms ceiling leaves room for
    // scheduling delay.
    EXPECT_GE(elapsed, 140);
    EXPECT_LT(elapsed, 400);
    EXPECT_LT(ThreadCpuMs() - cpu0, 20); // waited in poll, not in a loop

    // Bytes in two bursts closer than the interval, then silence: the interval time-out ends it.
    config.readIntervalTimeout = 200;
    // With a multiplier of 0 the total is 3000 ms whatever the count, so only the 200 ms interval
    // can end this read early.
    config.readTotalMultiplier = 0;
    config.readTotalConstant = 3000;
    ASSERT_TRUE(port.Configure(config));
    Send(pty, {1, 2, 3});
    // The second burst comes 15 ms after the first, well inside the 200 ms interval, so one read
    // collects 3 + 2 = 5 bytes.
    std::thread later([&] {
        std::this_thread::sleep_for(15ms);
        Send(pty, {4, 5});
    });
    start = std::chrono::steady_clock::now();
    EXPECT_TRUE(port.Read(buffer, 60, got));
    elapsed = Ms(std::chrono::steady_clock::now() - start);
    later.join();
    EXPECT_EQ(got, 5u);
    EXPECT_EQ(buffer[4], 5);
    // At least one whole interval of silence after the last byte must pass before the read
    // returns.
    EXPECT_GE(elapsed, 200);
    EXPECT_LT(elapsed, 2000); // well before the total time-out

    // The requested count arrives: no waiting at all.
    Send(pty, {9, 8, 7});
    start = std::chrono::steady_clock::now();
    EXPECT_TRUE(port.Read(buffer, 3, got));
    EXPECT_EQ(got, 3u);
    EXPECT_LT(Ms(std::chrono::steady_clock::now() - start), 50);

    // Purge drops what waits.
    Send(pty, {1, 2});
    // The short sleep gives the bytes time to reach the port, so that Purge has something to drop.
    std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(port.Purge());
    EXPECT_TRUE(port.Read(buffer, 3, got));
    EXPECT_EQ(got, 0u);
}

TEST(SerialPort, ClosedPortFailsEveryCall)
{
    TermiosSerialPort port;
    std::uint8_t byte = 0;
    // n starts at 1 so the test can show that Read on a closed port sets it to 0.
    std::size_t n = 1;
    EXPECT_FALSE(port.Open("/nonexistent/tty"));
    EXPECT_FALSE(port.Configure({}));
    EXPECT_FALSE(port.Purge());
    EXPECT_FALSE(port.Write(&byte, 1, n));
    EXPECT_FALSE(port.Read(&byte, 1, n));
    EXPECT_EQ(n, 0u);
}

// Builds a throwaway sysfs tree under a temporary folder. Each entry is class/tty/<name>,
// optionally with a device link and a type file holding a number.
class FakeSysfs : public testing::Test {
protected:
    TempDir temp;
    const fs::path root = temp.Path();

    void Tty(const std::string& name, bool device, const char* type = nullptr)
    {
        const fs::path dir = root / "class" / "tty" / name;
        fs::create_directories(dir);
        if (device)
            fs::create_directory_symlink("../../devices/x", dir / "device");
        if (type)
            std::ofstream(dir / "type") << type << "\n";
    }
};

// tty0 has no device link and ttyS1 has type 0, and both are expected to be dropped. ttyUSB0 and
// ttyACM0 have no type file and still appear. The order is lexical, so ttyS10 comes before ttyS2.
TEST_F(FakeSysfs, ListsPresentDevicesSortedIgnoringCase)
{
    Tty("ttyS0", true, "4");
    Tty("ttyS1", true, "0"); // no UART behind it
    Tty("ttyS10", true, "4");
    Tty("ttyS2", true, "4");
    Tty("tty0", false);      // a console
    Tty("ttyUSB0", true);
    Tty("ttyACM0", true);
    // The list starts with "stale" to show that it is replaced, not appended to.
    std::vector<std::string> names = {"stale"};
    ASSERT_TRUE(ListSerialDevices(names, root.string()));
    EXPECT_EQ(names, (std::vector<std::string>{"/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyS10",
                                                "/dev/ttyS2", "/dev/ttyUSB0"}));
}

TEST_F(FakeSysfs, MissingClassFolderGivesAnEmptyListAndFalse)
{
    std::vector<std::string> names = {"stale"};
    // Even when the call fails, the list comes back cleared.
    EXPECT_FALSE(ListSerialDevices(names, (root / "none").string()));
    EXPECT_TRUE(names.empty());
}

} // namespace
