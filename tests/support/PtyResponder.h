#pragma once
// A pseudo-terminal in raw mode whose far end a thread of its own serves: a master under test
// opens Path(), and the serving function is called with the far end's descriptor whenever it
// has bytes to read.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <functional>
#include <string>
#include <thread>

class PtyResponder {
public:
    // Path() stays empty when no pseudo-terminal can be made.
    PtyResponder()
    {
        char name[PATH_MAX] = {};
        if (::openpty(&far_, &near_, name, nullptr, nullptr) != 0)
            return;
        termios tio{};
        ::tcgetattr(near_, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(near_, TCSANOW, &tio);
        ::fcntl(far_, F_SETFD, FD_CLOEXEC);
        ::fcntl(near_, F_SETFD, FD_CLOEXEC);
        if (::pipe2(wake_, O_CLOEXEC) != 0)
            return;
        path_ = name;
    }
    ~PtyResponder()
    {
        Stop();
        for (int fd : {far_, near_, wake_[0], wake_[1]})
            if (fd >= 0)
                ::close(fd);
    }
    PtyResponder(const PtyResponder&) = delete;
    PtyResponder& operator=(const PtyResponder&) = delete;

    const std::string& Path() const { return path_; }
    // The far end, for a serving function set up before Start.
    int Fd() const { return far_; }

    void Start(std::function<void(int fd)> serve)
    {
        if (path_.empty() || thread_.joinable())
            return;
        thread_ = std::thread([this, serve = std::move(serve)] {
            for (;;) {
                pollfd p[2] = {{far_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
                if (::poll(p, 2, -1) < 0 && errno != EINTR)
                    return;
                if (p[1].revents)
                    return;
                if (p[0].revents & POLLIN)
                    serve(far_);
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
    int far_ = -1;
    int near_ = -1;
    int wake_[2] = {-1, -1};
    std::string path_;
    std::thread thread_;
};
