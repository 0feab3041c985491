#pragma once
// The message window's log file: opened for appending, written through a small buffer that
// reaches the disk when it fills or on Flush. Every call reports failure as a value.

#include "controls/UniqueFd.h"

#include <cstdint>
#include <string>
#include <string_view>

class TLogWriter {
public:
    static constexpr std::size_t kBufferSize = 128;

    // Opens (creating when missing) for writing at the end. On failure Error() tells why.
    bool Open(const std::string& path);
    bool IsOpen() const { return fd_.Valid(); }
    bool Write(std::string_view text);
    bool Flush();
    // The size stored on disk, which lags behind by what is still in the buffer; -1 on error.
    std::int64_t StoredSize();
    // Flushes and closes; False when the flush failed (the file is closed all the same).
    bool Close();
    // Closes without writing what is buffered.
    void Abandon();
    const std::string& Error() const { return error_; }

private:
    bool Fail(const char* what);
    bool WriteAll(const char* data, std::size_t size);

    UniqueFd fd_;
    std::string buffer_;
    std::string error_;
};
