#pragma once
// Fields of binary recorder files read at explicit offsets and byte orders. A field past the
// end of its buffer reads as zero, so a short block can never be read beyond.

#include "platform/Stream.h"
#include "recorder/RecorderError.h"

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace bytes {

inline std::uint8_t U8(std::string_view b, std::size_t at)
{
    return at < b.size() ? static_cast<std::uint8_t>(b[at]) : 0;
}
inline std::uint16_t U16le(std::string_view b, std::size_t at)
{
    return static_cast<std::uint16_t>(U8(b, at) | U8(b, at + 1) << 8);
}
inline std::uint16_t U16be(std::string_view b, std::size_t at)
{
    return static_cast<std::uint16_t>(U8(b, at) << 8 | U8(b, at + 1));
}
inline std::uint32_t U32le(std::string_view b, std::size_t at)
{
    return static_cast<std::uint32_t>(U16le(b, at)) | static_cast<std::uint32_t>(U16le(b, at + 2)) << 16;
}
inline std::uint32_t U32be(std::string_view b, std::size_t at)
{
    return static_cast<std::uint32_t>(U16be(b, at)) << 16 | U16be(b, at + 2);
}
inline std::uint64_t U64le(std::string_view b, std::size_t at)
{
    return static_cast<std::uint64_t>(U32le(b, at)) | static_cast<std::uint64_t>(U32le(b, at + 4)) << 32;
}
inline std::int16_t I16le(std::string_view b, std::size_t at) { return static_cast<std::int16_t>(U16le(b, at)); }
inline std::int32_t I32le(std::string_view b, std::size_t at) { return static_cast<std::int32_t>(U32le(b, at)); }
inline float F32le(std::string_view b, std::size_t at) { return std::bit_cast<float>(U32le(b, at)); }
inline double F64le(std::string_view b, std::size_t at) { return std::bit_cast<double>(U64le(b, at)); }

// A length byte and up to `capacity` characters, the length clamped to the capacity.
inline std::string ShortString(std::string_view b, std::size_t at, std::size_t capacity)
{
    const std::size_t length = U8(b, at) < capacity ? U8(b, at) : capacity;
    return at + 1 < b.size() ? std::string(b.substr(at + 1, length)) : std::string();
}
// Up to `capacity` characters, ending at the first NUL.
inline std::string ZeroString(std::string_view b, std::size_t at, std::size_t capacity)
{
    if (at >= b.size())
        return {};
    const std::string_view field = b.substr(at, capacity);
    return std::string(field.substr(0, field.find('\0')));
}

} // namespace bytes

namespace bytes {

// Up to `count` bytes from the stream's position; fewer at its end. A failed read is no end:
// it throws ERecorderError with the stream's reason.
inline std::string ReadBlock(platform::Stream& stream, std::size_t count)
{
    std::string out(count, '\0');
    std::size_t got = 0;
    while (got < count) {
        const std::size_t step = stream.Read(out.data() + got, count - got);
        if (step == 0) {
            if (std::string error = stream.ReadError(); !error.empty())
                throw ERecorderError(error);
            break;
        }
        got += step;
    }
    out.resize(got);
    return out;
}

// Bytes from the position to the end; -1 when the stream cannot tell its size.
inline std::int64_t Remaining(const platform::Stream& stream)
{
    const std::int64_t size = stream.Size();
    return size < 0 ? -1 : size - stream.Position();
}

} // namespace bytes
