/*
 * Builds recorder file images in memory and runs them through a file interface. Bytes keeps one
 * zero-filled string that each setter grows as needed and overwrites at the given offset, so
 * fields can be written in any order and unwritten gaps stay zero. The setters return the same
 * object for chaining. Str hands the finished bytes to LoadError or CanRead, which wrap them in a
 * memory stream for a single Load or CanRead call.
 */
#pragma once
// Byte-by-byte fixtures of recorder files, built in test code: little- and big-endian fields
// written at explicit offsets into a buffer.

#include "platform/Stream.h"
#include "recorder/Comtrade.h"
#include "recorder/FileInterface.h"
#include "recorder/RecorderError.h"
#include "tests/support/BrokenStream.h"

#include <bit>
#include <cstdint>
#include <functional>
#include <string>

class Bytes {
public:
    explicit Bytes(std::size_t size = 0) : data_(size, '\0') {}

    Bytes& U8(std::size_t at, unsigned v) { return Put(at, v, 1, false); }
    Bytes& U16(std::size_t at, unsigned v) { return Put(at, v, 2, false); }
    Bytes& U32(std::size_t at, std::uint64_t v) { return Put(at, v, 4, false); }
    Bytes& U16be(std::size_t at, unsigned v) { return Put(at, v, 2, true); }
    Bytes& U32be(std::size_t at, std::uint64_t v) { return Put(at, v, 4, true); }
    Bytes& F32(std::size_t at, float v) { return Put(at, std::bit_cast<std::uint32_t>(v), 4, false); }
    Bytes& F64(std::size_t at, double v) { return Put(at, std::bit_cast<std::uint64_t>(v), 8, false); }
    Bytes& Text(std::size_t at, std::string_view text)
    {
        Grow(at + text.size());
        data_.replace(at, text.size(), text);
        return *this;
    }
    // A length byte, then the text.
    Bytes& Short(std::size_t at, std::string_view text)
    {
        // The size goes through Put as a single byte, so a 300-character text gets a length byte
        // of 44 (300 - 256).
        U8(at, static_cast<unsigned>(text.size()));
        return Text(at + 1, text);
    }
    Bytes& Append(std::string_view more)
    {
        data_ += more;
        return *this;
    }
    std::size_t Size() const { return data_.size(); }
    const std::string& Str() const { return data_; }

private:
    // Byte i of the value, lowest first, lands at at+i, or at at+width-1-i for big-endian. For
    // example, U16be(0, 0x1234) gives 0x12 then 0x34. Bits above the width are dropped, and any
    // earlier bytes in that range are overwritten.
    Bytes& Put(std::size_t at, std::uint64_t v, int width, bool bigEndian)
    {
        Grow(at + static_cast<std::size_t>(width));
        for (int i = 0; i < width; ++i)
            data_[at + static_cast<std::size_t>(bigEndian ? width - 1 - i : i)] =
                static_cast<char>(v >> 8 * i);
        return *this;
    }
    // Only enlarges the buffer. A write inside the current size leaves the length unchanged.
    void Grow(std::size_t size)
    {
        if (data_.size() < size)
            data_.resize(size, '\0');
    }
    std::string data_;
};

// Loads one stream through an interface; the error text, or empty when it loads.
inline std::string LoadError(const TFileInterface& reader, TComtrade& recording,
                             const std::string& bytes, const std::string& name = "file",
                             std::vector<std::string>* warnings = nullptr)
{
    platform::MemoryStream stream(bytes);
    TWarningEvent collect;  // none unless the caller collects warnings
    if (warnings)
        collect = [warnings](const std::string& w) { warnings->push_back(w); };
    // Only ERecorderError is turned into text. Any other exception propagates out of this
    // function.
    try {
        reader.Load(recording, {name}, collect, {&stream}, "");
    } catch (const ERecorderError& e) {
        return e.what();
    }
    return {};
}

inline bool CanRead(const TFileInterface& reader, const std::string& bytes)
{
    platform::MemoryStream stream(bytes);
    return reader.CanRead(stream, nullptr);
}
