#pragma once
// The date-time text "yyyy.mm.dd hh:nn:ss.zzz" both ways, and dotted-quad IPv4 addresses.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/DateTime.h"

// Accepts ',', '-', '.', '/' or ':' as separators at characters 5, 8 and 14, a space at 11;
// seconds and milliseconds are optional. `value` is 0 unless the text converts.
bool TryStrToDateTimeEx(std::string_view text, platform::TDateTime& value);
// 0 for a text that does not convert.
platform::TDateTime StrToDateTimeEx(std::string_view text);
// "????.??.?? ??:??:??.???" for 0, not-a-number and values out of the calendar's range.
std::string DateTimeToStrEx(platform::TDateTime value);

// Four decimal parts 0..255 separated by '.'; text after the fourth part is ignored. The
// first part is the lowest byte. `address` is not written on failure.
bool StrToIP4Addr(std::string_view text, std::uint32_t& address);
