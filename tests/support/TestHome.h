#pragma once
// A home of the tests' own, set before anything reads the environment: what Qt and the program
// keep for the user (QtProject.conf, ~/.config/kvo) goes there, never into the real home of
// whoever runs the tests. Removed with all it holds when it goes.

#include <stdlib.h>

#include "tests/support/TempDir.h"

class TestHome {
public:
    TestHome()
    {
        ::setenv("HOME", dir_.Path().c_str(), 1);
        // These follow HOME when they are not set.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            ::unsetenv(name);
    }
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

private:
    TempDir dir_;
};
