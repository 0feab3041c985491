#pragma once
// A raw pseudo-terminal whose far end a thread of its own serves: a master under test opens
// Path(), and the serving function is called with the far end whenever it has bytes to read.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <thread>

#include "tests/support/RawPty.h"

class PtyResponder {
public:
    PtyResponder()
    {
        if (::pipe2(wake_, O_CLOEXEC) != 0)
            wake_[0] = wake_[1] = -1;
    }
    ~PtyResponder()
    {
        Stop();
        for (int fd : wake_)
            if (fd >= 0)
                ::close(fd);
    }
    PtyResponder(const PtyResponder&) = delete;
    PtyResponder& operator=(const PtyResponder&) = delete;

    const std::string& Path() const { return pty_.Path(); }
    // The far end, for a serving function set up before Start.
    int Fd() const { return pty_.Far(); }

    void Start(std::function<void(int fd)> serve)
    {
        if (Path().empty() || wake_[0] < 0 || thread_.joinable())
            return;
        thread_ = std::thread([this, serve = std::move(serve)] {
            for (;;) {
                pollfd p[2] = {{pty_.Far(), POLLIN, 0}, {wake_[0], POLLIN, 0}};
                if (::poll(p, 2, -1) < 0 && errno != EINTR)
                    return;
                if (p[1].revents)
                    return;
                if (p[0].revents & POLLIN)
                    serve(pty_.Far());
            }
        });
    }
    // Ends the serving thread; what the serving function uses may go after this.
    void Stop()
    {
        if (!thread_.joinable())
            return;
        (void)::write(wake_[1], "x", 1);
        thread_.join();
    }

private:
    RawPty pty_;
    int wake_[2] = {-1, -1};
    std::thread thread_;
};
