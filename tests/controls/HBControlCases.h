#pragma once
// Cases shared by the tests of the state-coloured edit and combo boxes.

#include <gtest/gtest.h>

#include "controls/Colors.h"

#include <vector>

// The default colours of each state.
struct StateLook {
    bool enabled;
    bool readOnly;
    TColor background;
    TColor border;
};

inline const StateLook kStateLooks[] = {
    {true, false, 0xFFFFFF, 0x808080},
    {true, true, 0xD3D3D3, 0xBAC4C9},
    {false, false, 0xAEAEAE, 0x858585},
    {false, true, 0xAEAEAE, 0x858585},
};

// Steps of the user and the program, and how often they fire OnNewVal.
template <class Step>
struct CommitCase {
    const char* name;
    std::vector<Step> steps;
    int fired;
};

// Runs each case on a new control from make() and counts OnNewVal.
template <class Control, class Step, class Make, class Act>
void ExpectCommitCases(const std::vector<CommitCase<Step>>& cases, Make make, Act act)
{
    for (const CommitCase<Step>& c : cases) {
        auto control = make();
        int fired = 0;
        control->SetOnNewVal([&](Control*) { ++fired; });
        for (Step step : c.steps)
            act(*control, step);
        EXPECT_EQ(fired, c.fired) << c.name;
    }
}
