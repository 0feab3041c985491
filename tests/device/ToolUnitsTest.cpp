// The small tool units: error texts, folders, the fold table, start-up lines, TBaseFile.

#include "device/BaseFile.h"
#include "device/DeviceUnits.h"
#include "device/PVTools.h"
#include "device/VersionListUnit.h"
#include "device/uWin32Tools.h"
#include "platform/SysInfo.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace {

// SysErrorText joins the system's message to " [SysErr: n]". A code with no system message gives
// an empty string rather than a bare tag. With no argument, it reads errno.
TEST(ToolUnits, SysErrorTextEndsWithTheCode)
{
    EXPECT_EQ(SysErrorText(2), "No such file or directory [SysErr: 2]");
    EXPECT_EQ(SysErrorText(123456), ""); // no system text
    errno = EACCES;
    EXPECT_EQ(SysErrorText(), "Permission denied [SysErr: 13]");
}

TEST(ToolUnits, SystemKindAndConfigurationFolder)
{
    EXPECT_EQ(GetWindowsVersionKind(), 0);

    // The value is copied into keep before setenv runs, because setenv may overwrite the string
    // that getenv returned.
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string keep = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(GetWindowsDir(), "/tmp/xdg-test/kvo");
    // A relative value is not used, so the folder falls back to HOME/.config/kvo. This needs HOME
    // to be set.
    setenv("XDG_CONFIG_HOME", "relative", 1); // not absolute: ignored
    EXPECT_EQ(GetWindowsDir(), std::string(std::getenv("HOME")) + "/.config/kvo");
    // A folder set through SetConfigDir wins over the environment. It is set back to empty before
    // this test ends.
    SetConfigDir("/tmp/elsewhere");
    EXPECT_EQ(GetWindowsDir(), "/tmp/elsewhere");
    SetConfigDir("");
    if (saved)
        setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

TEST(ToolUnits, StartUpAddsTheLinesInUnitOrder)
{
    // A new start of the version list holds only its own line. Each unit started after that
    // appends its line, so the order of the list shows the order of start-up.
    InitVersionListUnit();
    InitDeviceUnits();
    const std::vector<std::string> expected = {
        "$Id: VersionListUnit.cpp 1.0", "$Id: uWin32Tools.cpp 1.0", "$Id: uDateTimeEx.cpp 1.0",
        "$Id: uMappedFile.cpp 1.0",     "$Id: PVTools.cpp 1.0",
    };
    EXPECT_EQ(VersionList(), expected);
}

TEST(ToolUnits, FoldTableMapsOnlyThePolishLetters)
{
    // Code page 1250: ĄĆĘŁŃÓŚŹŻ ąćęłńóśźż
    const std::string letters = "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF";
    const std::string plain = "ACELNOSZZacelnoszz";
    // The table has one entry per byte value. The i-th byte of letters must map to the i-th
    // character of plain; for example, the first byte maps to 'A'. Every other byte maps to
    // itself.
    const auto& table = PolishFoldTable();
    int folded = 0;
    for (unsigned c = 0; c < 256; ++c) {
        const auto at = letters.find(char(c));
        const std::uint8_t want = at == std::string::npos ? std::uint8_t(c) : std::uint8_t(plain[at]);
        EXPECT_EQ(table[c], want) << c;
        folded += table[c] != c;
    }
    // Exactly 18 changed entries means that no byte outside letters is folded and that none of the
    // 18 letters maps to itself.
    EXPECT_EQ(folded, 18);
}

TEST(ToolUnits, FoldTableStartUpRefusesAnotherThread)
{
    bool threw = false;
    // InitPVTools started from any thread but the main one must throw logic_error with exactly
    // this text.
    std::thread([&] {
        try {
            InitPVTools();
        } catch (const std::logic_error& e) {
            threw = std::string(e.what()) == "MainThreadID <> GetCurrentThreadID()";
        }
    }).join();
    EXPECT_TRUE(threw);
    // A new list is started, so whatever the refused start-up left in it does not reach later
    // tests.
    InitVersionListUnit();
}

// Name gives the prefix of every error report, and HandleValue exposes the protected handle for
// the checks.
class TestFile : public TBaseFile {
public:
    explicit TestFile(int handle) { handle_ = handle; }
    std::string Name() const override { return "test.bin"; }
    int HandleValue() const { return handle_; }
};

TEST(ToolUnits, BaseFileReportsFailuresThroughItsHandler)
{
    const TempDir dir;
    const std::string path = (dir / "basefile.bin").string();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    std::vector<std::string> reports;
    TestFile file(fd);
    file.SetErrorHandler([&](const std::string& text) { reports.push_back(text); });
    EXPECT_TRUE(file.SetSize(1000));
    EXPECT_EQ(std::filesystem::file_size(path), 1000u);
    // Close sets the handle to -1. Calls that succeed report nothing.
    file.Close();
    EXPECT_EQ(file.HandleValue(), -1);
    EXPECT_TRUE(reports.empty());

    // A call with no handle returns false and still reports EBADF through the handler, which is
    // the first of the two expected texts.
    EXPECT_FALSE(file.SetSize(10)); // no handle
    // stale holds the descriptor number that was closed above. Closing it again fails with EBADF,
    // and that second report goes to the same list through the shared handler.
    TestFile stale(fd);              // already closed
    stale.SetErrorHandler(file.GetErrorHandler());
    stale.Close();
    EXPECT_EQ(reports, (std::vector<std::string>{"test.bin: Bad file descriptor [SysErr: 9]",
                                                 "test.bin: Bad file descriptor [SysErr: 9]"}));
}

} // namespace
