#pragma once
// A pseudo-terminal pair in raw mode. A master under test opens Path(); the test or a
// simulator holds the far end. Both ends are closed on exec and on destruction.

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <climits>
#include <string>

class RawPty {
public:
    // Path() stays empty when no pseudo-terminal can be made.
    RawPty()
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
        path_ = name;
    }
    ~RawPty()
    {
        if (far_ >= 0)
            ::close(far_);
        if (near_ >= 0)
            ::close(near_);
    }
    RawPty(const RawPty&) = delete;
    RawPty& operator=(const RawPty&) = delete;

    const std::string& Path() const { return path_; }
    // The end the test or simulator reads requests from and writes answers to.
    int Far() const { return far_; }
    // The end of Path(), held open so the terminal keeps its settings between masters.
    int Near() const { return near_; }

private:
    int far_ = -1;
    int near_ = -1;
    std::string path_;
};
