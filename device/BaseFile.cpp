/*
 * Shared file-handle behaviour: resizing with ftruncate, closing, and sending error texts to a
 * handler held by each object. Each object copies the class-wide handler when it is built, so
 * SetClassErrorHandler affects only objects created later. InitBaseFileUnit records the page size
 * and the number of online processors, and installs a handler that prints to standard error.
 */
#include "device/BaseFile.h"

#include "device/uWin32Tools.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

TBaseFile::TErrorHandler& ClassHandler()
{
    static TBaseFile::TErrorHandler handler;
    return handler;
}

struct SystemFigures {
    long pageSize = 0;
    long processors = 0;
};

SystemFigures& Figures()
{
    static SystemFigures figures;
    return figures;
}

} // namespace

TBaseFile::TBaseFile() : errorHandler_(ClassHandler()) {}

void TBaseFile::SetClassErrorHandler(TErrorHandler handler) { ClassHandler() = std::move(handler); }

bool TBaseFile::SetSize(std::int64_t size)
{
    // lseek runs first, so a failed truncate can leave the descriptor's position moved while
    // position_ and size_ keep their old values.
    if (::lseek(handle_, off_t(size), SEEK_SET) < 0 || ::ftruncate(handle_, off_t(size)) != 0) {
        ReportError(SysErrorText(errno));
        return false;
    }
    position_ = size;
    size_ = size;
    return true;
}

void TBaseFile::Close()
{
    if (handle_ == -1)
        return;
    const int result = ::close(handle_);
    // errno is saved before anything else runs, so the reported text belongs to close.
    const int error = errno;
    handle_ = -1;
    if (result != 0)
        ReportError(SysErrorText(error));
}

void TBaseFile::ReportError(const std::string& text)
{
    if (errorHandler_)
        errorHandler_(Name() + ": " + text);
}

void InitBaseFileUnit()
{
    Figures() = SystemFigures{::sysconf(_SC_PAGESIZE), ::sysconf(_SC_NPROCESSORS_ONLN)};
    TBaseFile::SetClassErrorHandler([](const std::string& text) {
        std::fprintf(stderr, "%s\n", text.c_str());
    });
}
