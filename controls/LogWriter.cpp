/*
 * Appends to the log through a string buffer. Open seeks to the end, Write buffers, and each flush
 * hands the whole buffer to the file in one write.
 */
#include "controls/LogWriter.h"

#include <filesystem>
#include <system_error>

bool TLogWriter::Open(const std::string& path)
{
    // A second Open closes the previous file and drops its unwritten text.
    Abandon();
    error_.clear();
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    const auto mode = exists ? platform::FileMode::ReadWrite : platform::FileMode::Create;
    if (!file_.Open(path, mode, &error_))
        return false;
    if (file_.Seek(0, platform::SeekOrigin::End) < 0) {
        Fail();
        file_.Close();
        return false;
    }
    return true;
}

bool TLogWriter::Fail()
{
    error_ = file_.LastError();
    return false;
}

bool TLogWriter::Write(std::string_view text)
{
    if (!IsOpen()) {
        error_ = "the log is not open";
        return false;
    }
    buffer_.append(text);
    if (buffer_.size() < kBufferSize)
        return true;
    // E.g. 100 buffered bytes plus 40 make 140, which is at least 128, so all 140 bytes are
    // written.
    return Flush();
}

bool TLogWriter::Flush()
{
    if (!IsOpen() || buffer_.empty())
        return true;
    std::string pending;
    // The buffer is emptied before the write, so after a failed write its text is gone and Error()
    // holds the file's error.
    pending.swap(buffer_);
    return file_.Write(pending) || Fail();
}

std::int64_t TLogWriter::StoredSize()
{
    const std::int64_t size = file_.Size();
    if (size < 0)
        error_ = "the size of the log cannot be read";
    return size;
}

bool TLogWriter::Close()
{
    const bool flushed = Flush();
    buffer_.clear();
    if (!file_.Close(&error_))
        return false;
    return flushed;
}

void TLogWriter::Abandon()
{
    file_.Close();
    buffer_.clear();
}
