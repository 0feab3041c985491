#pragma once
// The message window's log file: opened for writing at its end, written through a small buffer
// that reaches the disk when it fills or on Flush. Every call reports failure as a value.

#include "platform/Stream.h"

#include <cstdint>
#include <string>
#include <string_view>

class TLogWriter {
public:
    static constexpr std::size_t kBufferSize = 128;

    // Opens (creating when missing) for writing at the end. On failure Error() tells why.
    bool Open(const std::string& path);
    bool IsOpen() const { return file_.IsOpen(); }
    bool Write(std::string_view text);
    bool Flush();
    // The size stored on disk, which lags behind by what is still in the buffer; -1 on error.
    std::int64_t StoredSize();
    // Flushes and closes; False when the flush or the close failed (the file is closed all
    // the same).
    bool Close();
    // Closes without writing what is buffered.
    void Abandon();
    const std::string& Error() const { return error_; }

private:
    bool Fail();

    platform::FileStream file_;
    std::string buffer_;
    std::string error_;
};
