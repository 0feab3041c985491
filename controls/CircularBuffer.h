#pragma once
// A byte ring shared by one writer thread and one reader thread. A writer never waits: a full
// ring drops its oldest bytes and keeps the newest Size-1.

#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <vector>

class TCircularBuffer {
public:
    // Throws std::invalid_argument for a size below 2 (a ring of one byte holds nothing).
    explicit TCircularBuffer(int size);

    // Takes at most Size bytes of data (the first ones); a count of 0 or less does nothing.
    void Write(const void* data, int count);
    // Copies up to maxCount of the oldest bytes; returns how many were copied.
    int Read(void* data, int maxCount);
    void Clear();

    int Size() const { return size_; }
    int Readable() const;

private:
    std::vector<std::uint8_t> ring_;
    int writeIndex_ = 0;
    int readIndex_ = 0;
    int size_;
    mutable std::mutex lock_;
};
