#pragma once

#include <gtest/gtest.h>

#include <string>

#include "model/KvoNameTables.h"
#include "model/nastawy.h"
#include "tests/model/FakeKvoView.h"
#include "tests/model/SimLink.h"
#include "tests/support/FakeSleeper.h"
#include "tests/support/TempDir.h"

// A model on the fake window, linked to the in-process simulator; the settings files are looked
// for in a folder of the case's own. A case fails when it touched a control the window does not have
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

    // The PC-port tab names the simulator's port.
    void UseSimPort()
    {
        view["PortPC_COM"].text = "/dev/sim0";
        view["PortPC_rate"].text = "19200";
        view["PortPC_parity"].text = "Brak";
        view["PortPC_StopBits"].text = "1";
        view["PortPC_Adr"].text = "1";
    }
    std::vector<std::string> Traffic() const { return SimTraffic(sim); }
    bool Logged(const std::string& line) const { return view.Logged(line); }

    // A link of its own for another model of the case.
    std::unique_ptr<TKvoLink> NewLink() { return MakeSimLink(sim, sleeper); }

    KvoSimulator sim;
    FakeSleeper sleeper;
    TempDir folder;
    FakeKvoView view;
    Model kvo{view, MakeSimLink(sim, sleeper, folder.Path().string())};
    std::string err;
};
