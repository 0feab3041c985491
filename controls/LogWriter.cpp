#include "controls/LogWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool TLogWriter::Open(const std::string& path)
{
    Abandon();
    error_.clear();
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return Fail("open");
    fd_.Reset(fd);
    return true;
}

bool TLogWriter::Fail(const char* what)
{
    error_ = std::string(what) + ": " + std::strerror(errno);
    return false;
}

bool TLogWriter::WriteAll(const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd_.Get(), data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Fail("write");
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool TLogWriter::Write(std::string_view text)
{
    if (!IsOpen()) {
        errno = EBADF;
        return Fail("write");
    }
    buffer_.append(text);
    if (buffer_.size() < kBufferSize)
        return true;
    return Flush();
}

bool TLogWriter::Flush()
{
    if (!IsOpen())
        return true;
    std::string pending;
    pending.swap(buffer_);
    return WriteAll(pending.data(), pending.size());
}

std::int64_t TLogWriter::StoredSize()
{
    struct stat st{};
    if (!IsOpen() || ::fstat(fd_.Get(), &st) != 0) {
        Fail("fstat");
        return -1;
    }
    return static_cast<std::int64_t>(st.st_size);
}

bool TLogWriter::Close()
{
    const bool ok = Flush();
    fd_.Reset();
    buffer_.clear();
    return ok;
}

void TLogWriter::Abandon()
{
    fd_.Reset();
    buffer_.clear();
}
