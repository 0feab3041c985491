#pragma once
// The COMTRADE configuration file (CFG) in its 1991 and 1999 layouts.

#include "platform/Stream.h"
#include "recorder/Channels.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TComtrade;

// Reads the whole stream from its start as a CFG into a new recording and returns the
// upper-cased file-type word (the data-file parser's name). Channels and segments are
// appended; no per-sample memory is allocated (the data parser sizes the recording). Throws
// ERecorderError "Błąd w %u linii pliku .cfg : %s".
std::string ReadCfgFromList(TComtrade& recording, platform::Stream& stream,
                            const TWarningEvent& onWarning);

// The CFG lines of the given channels and of samples first .. last - 1 (first and last both -1:
// every segment as it stands); dataFormat 0 writes "ASCII", 1 "BINARY".
void WriteCfgToList(const TComtrade& recording, std::vector<std::string>& lines,
                    const std::vector<TCyfrDescr*>& digitals,
                    const std::vector<TAnalogDescr*>& analogs, std::int64_t last,
                    std::int64_t first, std::uint8_t dataFormat);
// The same lines, each ended by CR LF, written into the stream from its position.
void WriteCfgToStream(const TComtrade& recording, platform::Stream& stream,
                      const std::vector<TCyfrDescr*>& digitals,
                      const std::vector<TAnalogDescr*>& analogs, std::int64_t last,
                      std::int64_t first, std::uint8_t dataFormat);

std::string ReplaceCommaWithDot(std::string_view text);
// "%1.*f" with '.' as the decimal separator.
std::string FormatFixed(double value, int decimals);
