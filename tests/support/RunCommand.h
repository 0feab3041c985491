#pragma once
// Runs a shell command for a test and returns what it printed.

#include <cstdio>
#include <string>

// The command's standard output; Status gets its exit status as pclose gives it (-1 when it
// could not be started).
inline std::string RunCommand(const std::string& command, int& status)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        status = -1;
        return out;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    status = pclose(pipe);
    return out;
}
