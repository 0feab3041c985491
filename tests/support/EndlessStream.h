#pragma once
// A stream of unknown size that never ends, as a device read as a file would be.

#include <cstdint>
#include <cstring>

#include "platform/Stream.h"

class EndlessStream final : public platform::Stream {
public:
    std::int64_t Size() const override { return -1; }
    std::int64_t Position() const override { return position_; }
    std::int64_t Seek(std::int64_t offset, platform::SeekOrigin) override { return position_ = offset; }
    std::size_t Read(void* buffer, std::size_t count) override
    {
        std::memset(buffer, 'z', count);
        position_ += static_cast<std::int64_t>(count);
        return count;
    }
    bool Write(const void*, std::size_t) override { return false; }
    bool Truncate() override { return false; }
    using Stream::Write;

private:
    std::int64_t position_ = 0;
};
