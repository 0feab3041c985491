/*
 * Fixtures that build the real main window inside a temporary folder and run it against the
 * simulator. Road's SetUp writes a Kvo.ini naming /dev/sim0. Make builds the application from
 * options that point at the folder; unless realPort is set, it also passes a fake sleeper and a
 * factory of RoadPorts over the in-process simulator. Show additionally shows the window and pumps
 * events until its first connect has run. PtyRoad and LinkRoad put a pseudo-terminal in front of
 * the same simulator and leave the port and the timing to the application's defaults.
 */
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Form1.h"
#include "app/KvoApplication.h"
#include "model/KvoNameTables.h"
#include "model/nastawy.h"
#include "controls/ExtMemo.h"
#include "platform/Cp1250.h"
#include "platform/Sleeper.h"
#include "tests/app/ScriptedWindowDialogs.h"
#include "tests/model/SettingsFixtures.h"
#include "tests/model/SimLink.h"
#include "tests/sim/SimPty.h"
#include "tests/sim/SimSerialPort.h"
#include "tests/support/FakeSleeper.h"
#include "tests/support/TempDir.h"

// The in-process simulator as the master's port; counts opens and refuses one path.
class RoadPort : public SerialPort {
public:
    // The port keeps references to the fixture's counter and refused path, so the fixture must
    // outlive every port the factory makes, and a change to refused between opens changes which
    // path fails.
    RoadPort(KvoSimulator& simulator, int& opens, const std::string& refused)
        : port_(simulator), opens_(opens), refused_(refused) {}
    bool Open(const std::string& path) override
    {
        // The refused path fails before the count, so opens counts only the opens handed on to the
        // simulator's port, whether or not that port then succeeds.
        if (path == refused_)
            return false;
        ++opens_;
        return port_.Open(path);
    }
    bool Configure(const SerialConfig& config) override { return port_.Configure(config); }
    bool Purge() override { return port_.Purge(); }
    bool Write(const std::uint8_t* data, std::size_t size, std::size_t& written) override
    {
        return port_.Write(data, size, written);
    }
    bool Read(std::uint8_t* data, std::size_t size, std::size_t& received) override
    {
        return port_.Read(data, size, received);
    }
    void Close() override { port_.Close(); }
    int Handle() const override { return port_.Handle(); }

private:
    SimSerialPort port_;
    int& opens_;
    const std::string& refused_;
};

// The real main window against the simulator, with scripted dialogs.
class Road : public testing::Test {
protected:
    // KvoNames is reset before each test, so that nothing an earlier test left in it reaches the
    // windows made here.
    void SetUp() override
    {
        KvoNames().Reset();
        std::filesystem::create_directories(root / "config");
        std::filesystem::create_directories(root / "program");
        // Every test starts from a Kvo.ini naming /dev/sim0; RoadPort passes that path to the
        // simulator unless it equals refused.
        WriteIni("/dev/sim0");
    }
    void TearDown() override
    {
        // The windows are destroyed before the script is checked, so any message they raise while
        // closing is matched against the script too.
        app.reset();
        EXPECT_TRUE(dialogs.Done()) << "the script was not used up";
    }

    // The whole file is rewritten each time, always with parity Brak, one stop bit and Modbus
    // address 1; only the port and the rate vary.
    void WriteIni(const std::string& port, const std::string& rate = "19200")
    {
        std::ofstream(root / "config" / "Kvo.ini")
            << "[COM]\nPORT=" << port << "\nRATE=" << rate << "\nPARITY=Brak\nSTOPBITS=1\n"
            << "[MODBUS]\nADR=1\n";
    }
    std::string WriteSettings(const std::string& name, const std::string& utf8)
    {
        const auto path = root / "program" / name;
        // The text is converted from UTF-8 to CP1250 and written in binary mode, so the CRLF line
        // ends given by the caller reach the file unchanged.
        std::ofstream(path, std::ios::binary) << platform::Utf8ToCp1250(utf8);
        return path.string();
    }
    // Makes the windows; Show also runs the first show, which connects.
    TForm1& Make(std::vector<std::string> commandLine = {"/opt/kvo/kvo"})
    {
        TForm1Options options;
        options.configDir = (root / "config").string();
        options.programDir = (root / "program").string();
        options.programFile = (root / "program" / "kvo").string();
        options.commandLine = std::move(commandLine);
        // With realPort set, no sleeper or port factory is given, so the application uses its own
        // defaults: the termios port and real time.
        if (!realPort) {
            options.sleeper = &sleeper;
            options.portFactory = [this] { return std::make_unique<RoadPort>(sim, opens, refused); };
        }
        app = std::make_unique<TKvoApplication>(dialogs, std::move(options));
        return app->Form1();
    }
    // The first show connects once the window is on screen, from the event loop.
    TForm1& Show(std::vector<std::string> commandLine = {"/opt/kvo/kvo"})
    {
        TForm1& form = Make(std::move(commandLine));
        form.show();
        // This must be false right after show(): the connect has to come later, from the event
        // loop, once the window is on screen.
        EXPECT_FALSE(form.StartedUp()) << "the connect ran before the window was on screen";
        QElapsedTimer waited;
        waited.start();
        while (!form.StartedUp() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_TRUE(form.StartedUp());
        return form;
    }
    TForm1& Form() { return app->Form1(); }
    // Runs the event loop, and with it the window's timers, until Done or the time is up.
    bool WaitFor(const std::function<bool()>& done, int milliseconds = 5000)
    {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // done() is asked once more after the loop, so a condition met during the last pump still
        // counts; false means the time ran out.
        return done();
    }
    TKvo& Kvo() { return app->Form1().Kvo(); }

    std::vector<std::string> LogLines() const
    {
        std::vector<std::string> lines;
        TExtMemo& memo = app->Form1().Memo();
        for (int i = 0; i < memo.LineCount(); ++i)
            lines.push_back(memo.Line(i).toStdString());
        return lines;
    }
    // Only lines equal to the whole text are counted; a line that merely contains it adds nothing.
    int LogCount(const std::string& line) const
    {
        int count = 0;
        for (const std::string& l : LogLines())
            count += l == line;
        return count;
    }
    std::vector<std::string> Traffic() const { return SimTraffic(sim); }
    void SelectTab(const char* name)
    {
        Form().PageControl().setCurrentWidget(static_cast<QWidget*>(Form().Control(name)));
    }

    // temp must stay declared before root, because root is initialised from temp.Path() and
    // members are initialised in declaration order.
    TempDir temp;
    const std::filesystem::path root = temp.Path();
    KvoSimulator sim;
    FakeSleeper sleeper;
    int opens = 0;
    std::string refused = "/dev/refused";
    ScriptedWindowDialogs dialogs;
    // app is the last member, so it is destroyed before the simulator, sleeper, counters and
    // dialogs that its ports and options refer to.
    std::unique_ptr<TKvoApplication> app;
    bool realPort = false;  // the termios port and real time instead of the in-process port
};

// The real main window against the simulator behind a pseudo-terminal, through the termios port
// in real time, as a person uses the program.
class PtyRoad : public Road {
protected:
    void SetUp() override
    {
        Road::SetUp();
        UsePty();
    }
    // This has to run before Make or Show, since Make reads realPort and the application reads
    // Kvo.ini, which now names the pseudo-terminal.
    void UsePty()
    {
        pty.emplace(sim);
        realPort = true;
        WriteIni(pty->Path());
    }
    std::optional<SimPty> pty;
};

// A road run twice: against the in-process simulator, and over a pseudo-terminal.
enum class RoadLink { InProcess, Pty };
// PtyRoad is a base only for its UsePty and pty members. SetUp calls Road::SetUp directly,
// skipping PtyRoad's, so the InProcess parameter keeps the in-process port.
class LinkRoad : public PtyRoad, public testing::WithParamInterface<RoadLink> {
protected:
    void SetUp() override
    {
        Road::SetUp();
        if (GetParam() == RoadLink::Pty)
            UsePty();
    }
};

// Gives each parameter a readable test name, either "Pty" or "InProcess".
inline std::string RoadLinkName(const testing::TestParamInfo<RoadLink>& info)
{
    return info.param == RoadLink::Pty ? "Pty" : "InProcess";
}
