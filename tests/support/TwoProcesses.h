#pragma once
// One task run in two forked processes at once, for saves that must not break each other.

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <functional>

// Child c (0 and 1) runs `task(c)`, which returns how many of its tries failed. The result is
// each child's count; -1 where it could not be started or did not end normally.
inline std::array<int, 2> FailuresInTwoProcesses(const std::function<int(int)>& task)
{
    std::array<pid_t, 2> children{};
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        if (children[c] == 0) {
            const int failed = task(c);
            ::_exit(failed > 255 ? 255 : failed);
        }
    }
    std::array<int, 2> failures{-1, -1};
    for (int c = 0; c < 2; ++c) {
        int status = 0;
        if (children[c] > 0 && ::waitpid(children[c], &status, 0) == children[c] && WIFEXITED(status))
            failures[c] = WEXITSTATUS(status);
    }
    return failures;
}
