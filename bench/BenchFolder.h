#pragma once
// A temporary folder of the benchmark's own, made at its first use; its main removes it.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline const std::string& BenchFolder()
{
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvo-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return pattern;
    }();
    return folder;
}
