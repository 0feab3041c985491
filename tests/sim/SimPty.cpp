#include "tests/sim/SimPty.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace {

// A request frame ends after this much silence when its length is not known from its header.
constexpr int FrameGapMs = 20;

void WriteAll(int fd, const std::vector<std::uint8_t>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += std::size_t(n);
        else if (n < 0 && errno != EINTR && errno != EAGAIN)
            return;
    }
}

} // namespace

SimPty::SimPty(KvoSimulator& simulator, std::chrono::milliseconds splitPause)
    : simulator_(simulator), splitPause_(splitPause)
{
    if (pty_.Path().empty())
        throw std::runtime_error("openpty failed");
    if (::pipe2(wake_, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    thread_ = std::jthread([this](std::stop_token stop) { Serve(stop); });
}

SimPty::~SimPty()
{
    thread_.request_stop();
    const char byte = 0;
    (void)::write(wake_[1], &byte, 1);
    if (thread_.joinable())
        thread_.join();
    ::close(wake_[0]);
    ::close(wake_[1]);
}

// Waits until the master has read what the terminal holds for it; false when stopping.
bool SimPty::AwaitTaken()
{
    // The written bytes reach the terminal's queue a little later; wait for them to show first.
    bool seen = false;
    for (int i = 0; i < 5000; ++i) {
        int waiting = 0;
        if (::ioctl(pty_.Near(), FIONREAD, &waiting) != 0)
            return true;
        if (waiting > 0)
            seen = true;
        else if (seen || i >= 50)
            return true;
        if (!Pause(std::chrono::milliseconds(1)))
            return false;
    }
    return true;
}

// Waits out the pause unless asked to stop; false when stopping.
bool SimPty::Pause(std::chrono::milliseconds duration)
{
    pollfd p{wake_[0], POLLIN, 0};
    return ::poll(&p, 1, int(duration.count())) == 0;
}

void SimPty::Serve(std::stop_token stop)
{
    std::vector<std::uint8_t> pending;
    auto answer = [&](std::span<const std::uint8_t> frame) {
        const SimAnswer a = simulator_.Serve(frame);
        // Requests that come meanwhile wait in the terminal and are served after it.
        if (a.delay.count() > 0 && !Pause(a.delay))
            return;
        WriteAll(pty_.Far(), a.first);
        if (!a.second.empty() && AwaitTaken() && Pause(splitPause_))
            WriteAll(pty_.Far(), a.second);
    };
    while (!stop.stop_requested()) {
        pollfd p[2] = {{pty_.Far(), POLLIN, 0}, {wake_[0], POLLIN, 0}};
        const int r = ::poll(p, 2, pending.empty() ? -1 : FrameGapMs);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 || (p[1].revents & POLLIN))
            return;
        if (r == 0) { // silence ends a frame of unknown length
            answer(pending);
            pending.clear();
            continue;
        }
        if (p[0].revents & POLLIN) {
            std::uint8_t buffer[512];
            const ssize_t n = ::read(pty_.Far(), buffer, sizeof buffer);
            if (n > 0)
                pending.insert(pending.end(), buffer, buffer + n);
        } else if (p[0].revents & (POLLHUP | POLLERR)) {
            Pause(std::chrono::milliseconds(FrameGapMs)); // no reader yet
        }
        // Requests of functions 3 and 6 are 8 bytes long.
        while (pending.size() >= 8 && (pending[1] == 3 || pending[1] == 6)) {
            const std::vector<std::uint8_t> frame(pending.begin(), pending.begin() + 8);
            pending.erase(pending.begin(), pending.begin() + 8);
            answer(frame);
        }
    }
}
