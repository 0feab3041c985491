#pragma once
// A stream whose reads fail part-way, as a file on a failing disk would.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "platform/Stream.h"

// Serves its bytes up to `failAt`, then fails the read: with an error, or by running out of
// memory.
class BrokenStream final : public platform::Stream {
public:
    BrokenStream(std::string bytes, std::size_t failAt, bool noMemory)
        : data_(std::move(bytes)), failAt_(failAt), noMemory_(noMemory) {}
    std::int64_t Size() const override { return static_cast<std::int64_t>(data_.size()); }
    std::int64_t Position() const override { return static_cast<std::int64_t>(position_); }
    std::int64_t Seek(std::int64_t offset, platform::SeekOrigin) override
    {
        position_ = static_cast<std::size_t>(offset);
        return offset;
    }
    std::size_t Read(void* buffer, std::size_t count) override
    {
        if (position_ >= failAt_) {
            if (noMemory_)
                throw std::bad_alloc();
            return 0;
        }
        const std::size_t n = std::min(count, failAt_ - position_);
        std::memcpy(buffer, data_.data() + position_, n);
        position_ += n;
        return n;
    }
    bool Write(const void*, std::size_t) override { return false; }
    bool Truncate() override { return false; }
    std::string ReadError() const override { return position_ >= failAt_ ? "read failed" : ""; }
    using Stream::Write;

private:
    std::string data_;
    std::size_t position_ = 0;
    std::size_t failAt_;
    bool noMemory_;
};
