#pragma once
// Number and list helpers of the settings tree, and the PC's serial-port list.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// '.' as the decimal separator, then ','; x is 0 when neither reads.
bool ParseFloat(std::string_view text, double& x);
double ParseFloatDef(std::string_view text, double defaultValue);
// The text contains "INF" (any case).
bool HoldsInf(std::string_view text);
// A text containing "INF" (any case) gives not-a-number; otherwise the number with '.' as the
// decimal separator, or the default.
double StrToFloatEx(std::string_view text, double defaultValue);

// Entries of a '|'-separated list (empty ones dropped).
// The index-th entry; empty when out of range.
std::string ListItem(std::string_view list, int index);
// The index of the entry equal to text ignoring case; -1 when none.
int ListIndexOf(std::string_view list, std::string_view text);
// The entry equal to text; else, with prefix, the only entry that begins with it (two or more
// give -1); else the only entry that contains it (two or more give -1); -1 when none.
int FindInList(std::string_view list, std::string_view text, bool ignoreCase, bool prefix);

// Fills the list with the PC's serial ports, sorted ignoring case; empty when they cannot be
// read.
using TSerialPortLister = std::function<bool(std::vector<std::string>&)>;
void GetSerialPortList(std::vector<std::string>& list);
// "COM" + n is a listed port: by that name, or as its device /dev/ttyS(n-1).
bool IsComPortPresent(int n);
// Replaces the system's list (for tests); an empty lister restores it.
void SetSerialPortLister(TSerialPortLister lister);
