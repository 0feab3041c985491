/*
 * Parses numbers and '|'-separated lists for the settings tree, and lists serial ports. Each list
 * function splits the text afresh through Entries, so an index counts the entries SplitString
 * returns. FindInList's prefix and substring passes share OnlyMatch, which refuses a text that
 * matches more than one entry. The port list comes from a replaceable lister held in a
 * function-local static; while it is empty, EnumSerialPorts is used.
 */
#include "settings/SettingsHelpers.h"

#include <algorithm>
#include <limits>

#include "XmlLight/FastStrings.h"
#include "XmlLight/XmlText.h"
#include "device/uWin32Tools.h"
#include "platform/SysUtils.h"

namespace {

TSerialPortLister& Lister()
{
    // Function-local static, so SetSerialPortLister and GetSerialPortList share one lister; it
    // starts empty, which selects the system enumeration.
    static TSerialPortLister lister;
    return lister;
}

std::vector<std::string> Entries(std::string_view list)
{
    std::vector<std::string> entries;
    SplitString(list, entries, '|');
    return entries;
}

// The index of the only entry that matches; -1 for none or for several.
template <class Match>
int OnlyMatch(const std::vector<std::string>& entries, Match match, bool& several)
{
    int found = -1;
    several = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!match(entries[i]))
            continue;
        // A second hit ends the search at once: with entries A1|B|A2 and prefix A the result is -1
        // and several is true.
        if (found >= 0) {
            several = true;
            return -1;
        }
        found = static_cast<int>(i);
    }
    return found;
}

} // namespace

bool ParseFloat(std::string_view text, double& x)
{
    // '.' is tried first: "1.5" reads as 1.5, while "1,5" fails there and reads on the ',' pass.
    if (platform::TryStrToFloat(text, x, '.') || platform::TryStrToFloat(text, x, ','))
        return true;
    x = 0;
    return false;
}

double ParseFloatDef(std::string_view text, double defaultValue)
{
    double x = 0;
    return ParseFloat(text, x) ? x : defaultValue;
}

bool HoldsInf(std::string_view text) { return XmlUpperCase(text).find("INF") != std::string::npos; }

double StrToFloatEx(std::string_view text, double defaultValue)
{
    // Checked before parsing, so "-inf" or "Infinity" gives NaN whatever the default.
    if (HoldsInf(text))
        return std::numeric_limits<double>::quiet_NaN();
    return platform::StrToFloatDef(text, defaultValue, '.');
}

std::string ListItem(std::string_view list, int index)
{
    const std::vector<std::string> entries = Entries(list);
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size())
        return {};
    return entries[static_cast<std::size_t>(index)];
}

int ListIndexOf(std::string_view list, std::string_view text)
{
    const std::vector<std::string> entries = Entries(list);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (XmlSameText(entries[i], text))
            return static_cast<int>(i);
    return -1;
}

int FindInList(std::string_view list, std::string_view text, bool ignoreCase, bool prefix)
{
    std::vector<std::string> entries = Entries(list);
    std::string wanted(text);
    if (ignoreCase) {
        for (std::string& entry : entries)
            entry = XmlUpperCase(entry);
        wanted = XmlUpperCase(wanted);
    }
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == wanted)
            return static_cast<int>(i);
    bool several = false;
    if (prefix) {
        const int found = OnlyMatch(
            entries, [&](const std::string& e) { return e.starts_with(wanted); }, several);
        // An ambiguous prefix returns -1 without trying substrings; only the absence of any prefix
        // match falls through. With entries OFF|ON|AUTO, text "O" has two prefix matches and gives
        // -1, while "UT" matches no prefix but one substring and gives 2.
        if (found >= 0 || several)
            return found;
    }
    return OnlyMatch(
        entries, [&](const std::string& e) { return e.find(wanted) != std::string::npos; },
        several);
}

void GetSerialPortList(std::vector<std::string>& list)
{
    list.clear();
    // When the lister or the enumeration reports failure, the list is cleared so nothing
    // half-filled is returned.
    if (!(Lister() ? Lister()(list) : EnumSerialPorts(list)))
        list.clear();
    std::sort(list.begin(), list.end(), [](const std::string& a, const std::string& b) {
        return platform::UpperCase(a) < platform::UpperCase(b);
    });
}

bool IsComPortPresent(int n)
{
    std::vector<std::string> ports;
    GetSerialPortList(ports);
    const std::string name = "COM" + std::to_string(n);
    // COM1 corresponds to /dev/ttyS0; an n below 1 has no device form, so only the COM name can
    // match.
    const std::string device = n >= 1 ? "/dev/ttyS" + std::to_string(n - 1) : std::string();
    return std::any_of(ports.begin(), ports.end(), [&](const std::string& port) {
        return platform::SameText(port, name) || (!device.empty() && port == device);
    });
}

void SetSerialPortLister(TSerialPortLister lister) { Lister() = std::move(lister); }
