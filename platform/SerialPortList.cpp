/*
 * Lists the serial devices by reading the tty class folder under a sysfs root. Each entry needs a
 * "device" symlink and must not be a serial-core port whose "type" file reads "0". Each kept entry
 * becomes /dev/ plus the entry's name, and the list is sorted ignoring ASCII case. The root is one
 * function-local string, read through SysfsRoot (the default argument of ListSerialDevices) and
 * replaced through SetSysfsRoot.
 */
#include "platform/SerialPortList.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A function-local static, so it is built on first use and is the one value that SysfsRoot and
// SetSysfsRoot both see.
std::string& Root()
{
    static std::string root = "/sys";
    return root;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Names that differ only in case fall back to byte order, which keeps the sort a strict weak
// ordering: "TTYS1" and "ttyS1" are equal ignoring case, so "TTYS1" comes first because 'T' < 't'.
bool LessIgnoringCase(const std::string& a, const std::string& b)
{
    const bool less = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
        [](char x, char y) { return Lower(x) < Lower(y); });
    const bool greater = std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
        [](char x, char y) { return Lower(x) < Lower(y); });
    return less || (!greater && a < b);
}

// A serial-core port reports the UART it found in "type"; 0 means the port is absent.
bool AbsentUart(const fs::path& entry)
{
    std::ifstream in(entry / "type");
    std::string type;
    // A type file that is missing or empty counts as a present UART, so the port stays in the
    // list.
    if (!in || !std::getline(in, type))
        return false;
    // Trailing spaces or newlines are stripped, so "0 " still reads as absent.
    while (!type.empty() && (type.back() == '\n' || type.back() == ' '))
        type.pop_back();
    return type == "0";
}

} // namespace

const std::string& SysfsRoot() { return Root(); }

void SetSysfsRoot(std::string root) { Root() = root.empty() ? "/sys" : std::move(root); }

bool ListSerialDevices(std::vector<std::string>& paths, const std::string& sysfsRoot)
{
    paths.clear();
    std::error_code ec;
    // The error-code overload turns a missing or unreadable class folder into a false return
    // rather than an exception.
    fs::directory_iterator it(fs::path(sysfsRoot) / "class" / "tty", ec);
    if (ec)
        return false;
    for (const fs::directory_entry& entry : it) {
        const fs::path dir = entry.path();
        std::error_code linkError;
        // A link that cannot be checked reads as no link, and the entry is skipped.
        if (!fs::is_symlink(dir / "device", linkError) || AbsentUart(dir))
            continue;
        // For example <root>/class/tty/ttyUSB0 gives /dev/ttyUSB0.
        paths.push_back("/dev/" + dir.filename().string());
    }
    std::sort(paths.begin(), paths.end(), LessIgnoringCase);
    return true;
}
