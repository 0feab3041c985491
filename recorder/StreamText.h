#pragma once
// The whole rest of a recording's stream, as the library's own error when it cannot be read.

#include <cstdint>
#include <string>

#include "platform/Stream.h"
#include "recorder/RecorderError.h"

// The description files (CFG, HDR, INF) are small; data files may be large, but never endless.
inline constexpr std::uint64_t kDataReadLimit = std::uint64_t{1} << 30;
// A header file is free text of a few kB; kept as one string per line, its lines cost 32 bytes
// each even when empty, so its size is held lower.
inline constexpr std::uint64_t kHeaderReadLimit = std::uint64_t{1} << 20;

inline std::string ReadStreamText(platform::Stream& stream,
                                  std::uint64_t limit = platform::DefaultReadLimit)
{
    std::string text;
    std::string error;
    if (!platform::ReadToEnd(stream, text, &error, limit))
        throw ERecorderError(error);
    return text;
}
