#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/KvoNameTables.h"
#include "app/nastawy.h"
#include "tests/app/FakeKvoView.h"

// A model on the fake window. A case fails when it touched a control the window does not have
// or left part of its dialog script unused.
template <class Model = TKvo>
class ModelFixture : public testing::Test {
protected:
    void SetUp() override { KvoNames().Reset(); }
    void TearDown() override
    {
        EXPECT_TRUE(view.unknown.empty()) << *view.unknown.begin();
        EXPECT_TRUE(view.dialogs.Done());
    }

    FakeKvoView view;
    Model kvo{view};
    std::string err;
};
