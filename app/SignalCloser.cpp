/*
 * Routes SIGTERM, SIGINT and SIGHUP through a self-pipe. The handler only writes the signal number
 * as one byte. A QSocketNotifier on the read end calls Drain from the event loop, which empties
 * the pipe and calls onSignal_ once for each batch of bytes it drains. The pipe ends and the
 * former handlers live at file level, so only the first live instance installs them and its
 * destructor restores them.
 */
#include "app/SignalCloser.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};
int writeFd = -1;  // the handler's end of the pipe; -1 when no instance lives
int readFd = -1;
struct sigaction previous[kSignals.size()];

extern "C" void OnSignal(int signal)
{
    // write may change errno, and the code the signal interrupted may be about to read it.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(writeFd, &byte, 1);
    errno = saved;
}

}  // namespace

TSignalCloser::TSignalCloser(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal))
{
    int fds[2];
    // A second instance, or a failed pipe, returns with notifier_ still null, so Active is false.
    // The non-blocking ends keep a full pipe from blocking the handler and let Drain's loop stop
    // once the pipe is empty.
    if (writeFd >= 0 || ::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    readFd = fds[0];
    writeFd = fds[1];
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &action, &previous[i]);
    notifier_ = new QSocketNotifier(readFd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { Drain(); });
}

TSignalCloser::~TSignalCloser()
{
    if (!notifier_)
        return;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &previous[i], nullptr);
    delete notifier_;
    ::close(readFd);
    ::close(writeFd);
    readFd = writeFd = -1;
}

void TSignalCloser::Drain()
{
    unsigned char bytes[16];
    bool any = false;
    while (::read(readFd, bytes, sizeof bytes) > 0)
        any = true;
    if (any && onSignal_)
        onSignal_();
}
