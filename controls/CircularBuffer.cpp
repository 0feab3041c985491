/*
 * Keeps bytes in a fixed ring under one mutex, with both indices taken modulo Size; a copy that
 * crosses the end is split into two memcpy calls. Equal indices mean empty, so one slot always
 * stays free and at most Size-1 bytes are readable.
 */
#include "controls/CircularBuffer.h"

#include <algorithm>
#include <cstring>

TCircularBuffer::TCircularBuffer(int size) : size_(size)
{
    if (size < 2)
        throw std::invalid_argument("ring size below 2");
    ring_.resize(static_cast<std::size_t>(size));
}

void TCircularBuffer::Write(const void* data, int count)
{
    if (count <= 0 || data == nullptr)
        return;
    const auto* src = static_cast<const std::uint8_t*>(data);
    std::lock_guard guard(lock_);
    const int n = std::min(count, size_);
    const int first = std::min(n, size_ - writeIndex_);
    std::memcpy(ring_.data() + writeIndex_, src, static_cast<std::size_t>(first));
    if (n > first)
        std::memcpy(ring_.data(), src + first, static_cast<std::size_t>(n - first));
    // Free counts the slots before the read index, and an empty ring counts as Size. When the
    // write fills them, the read index moves to one past the new write index, dropping the oldest
    // bytes. Size 8, empty, writing 8: free is 8, the write index ends at 0 and the read index at
    // 1, so 7 bytes stay readable.
    int free = (readIndex_ - writeIndex_ + size_) % size_;
    if (free == 0)
        free = size_;
    writeIndex_ = (writeIndex_ + n) % size_;
    if (free <= n)
        readIndex_ = (writeIndex_ + 1) % size_;
}

int TCircularBuffer::Read(void* data, int maxCount)
{
    if (maxCount <= 0 || data == nullptr)
        return 0;
    auto* dst = static_cast<std::uint8_t*>(data);
    std::lock_guard guard(lock_);
    const int readable = (writeIndex_ - readIndex_ + size_) % size_;
    if (readable == 0)
        return 0;
    const int m = std::min(readable, maxCount);
    const int first = std::min(m, size_ - readIndex_);
    std::memcpy(dst, ring_.data() + readIndex_, static_cast<std::size_t>(first));
    if (m > first)
        std::memcpy(dst + first, ring_.data(), static_cast<std::size_t>(m - first));
    readIndex_ = (readIndex_ + m) % size_;
    return m;
}

void TCircularBuffer::Clear()
{
    std::lock_guard guard(lock_);
    writeIndex_ = 0;
    readIndex_ = 0;
}

int TCircularBuffer::Readable() const
{
    std::lock_guard guard(lock_);
    return (writeIndex_ - readIndex_ + size_) % size_;
}
