/*
 * A worker thread waits on the pipe and an eventfd together and copies each ready piece into the
 * ring. It posts one drain request, then no more until DrainStarted. The destructor signals the
 * eventfd to end it.
 */
#include "controls/PipeRider.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace {
constexpr int kPieceSize = 256;
constexpr int kPipeSize = 100000;
constexpr int kRetryMs = 200;
} // namespace

TPipeRider::TPipeRider(TCircularBuffer& ring, const std::atomic<bool>& shown,
                       std::function<void()> post)
    : ring_(ring), shown_(shown), post_(std::move(post))
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe2");
    readEnd_.Reset(fds[0]);
    writeEnd_.Reset(fds[1]);
    ::fcntl(writeEnd_.Get(), F_SETPIPE_SZ, kPipeSize); // a suggestion only
    stopFd_.Reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!stopFd_.Valid())
        throw std::system_error(errno, std::generic_category(), "eventfd");
    thread_ = std::jthread([this](std::stop_token stop) { Execute(stop); });
}

TPipeRider::~TPipeRider()
{
    thread_.request_stop();
    const std::uint64_t one = 1;
    // The write makes the eventfd readable and wakes the infinite poll, which the stop token alone
    // would not end.
    [[maybe_unused]] ssize_t n = ::write(stopFd_.Get(), &one, sizeof one);
    if (thread_.joinable())
        thread_.join();
}

bool TPipeRider::WaitStop(int ms) const
{
    pollfd p{stopFd_.Get(), POLLIN, 0};
    return ::poll(&p, 1, ms) > 0 && (p.revents & POLLIN);
}

bool TPipeRider::ReadPipe()
{
    char buffer[kPieceSize];
    ssize_t n;
    do {
        n = ::read(readEnd_.Get(), buffer, sizeof buffer);
    } while (n < 0 && errno == EINTR);
    if (n <= 0)
        return false;
    ring_.Write(buffer, static_cast<int>(n));
    return true;
}

void TPipeRider::Execute(std::stop_token stop)
{
    while (!stop.stop_requested()) {
        pollfd p[2] = {{readEnd_.Get(), POLLIN, 0}, {stopFd_.Get(), POLLIN, 0}};
        const int r = ::poll(p, 2, -1);
        // After a poll or read failure, the loop waits up to 200 ms for the stop signal before
        // polling again, so it does not spin.
        if (r < 0) {
            if (errno == EINTR)
                continue;
            if (WaitStop(kRetryMs))
                break;
            continue;
        }
        // The stop descriptor is checked first, so stopping wins over pending pipe data.
        if (p[1].revents & POLLIN)
            break;
        if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        if (!ReadPipe()) {
            if (WaitStop(kRetryMs))
                break;
            continue;
        }
        // exchange sets the flag and returns its old value, so only the first piece after a drain
        // starts posts. Pieces read before the window is shown stay in the ring.
        if (shown_.load() && !drainPending_.exchange(true))
            post_();
    }
}
