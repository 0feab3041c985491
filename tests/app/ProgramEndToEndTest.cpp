// The kvo program as a person starts it, headless: its folder, its Kvo.ini and its log.
#include <gtest/gtest.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A folder with the program and a Kvo.ini that names Port (by default one that does not
// exist, so that the program starts at once).
struct ProgramFolder {
    explicit ProgramFolder(std::string port = {}) : port(port.empty() ? (root / "no-such-port").string() : port)
    {
        fs::create_directories(root / "bin");
        fs::create_directories(root / "config" / "kvo");
        fs::copy_file(KVO_PROGRAM, program);
        std::ofstream(ini) << "[COM]\nPORT=" << this->port << "\n";
    }
    std::vector<std::string> Env() const
    {
        return {"XDG_CONFIG_HOME=" + (root / "config").string(), "QT_QPA_PLATFORM=offscreen"};
    }
    // Waits up to 20 s for Text in the log, which reaches the disk at the latest on the message
    // window's 5 s flush.
    bool AwaitLog(const std::string& text) const
    {
        for (int i = 0; i < 200; ++i) {
            if (FileBytes(log).find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    const TempDir temp;
    const fs::path root = temp.Path();
    const fs::path program = root / "bin" / "kvo";
    const fs::path ini = root / "config" / "kvo" / "Kvo.ini";
    const fs::path log = root / "bin" / "kvo.log";
    const std::string port;
};

}  // namespace

TEST(ProgramEndToEnd, ConnectsToTheSimulatorOnItsPty)
{
    ChildProcess sim(KVO_SIM_PROGRAM, {});
    const std::string pty = sim.Line().value_or("");
    ASSERT_EQ(pty.rfind("/dev/", 0), 0u) << pty;
    const ProgramFolder folder(pty);
    std::ofstream(folder.root / "bin" / "KVO001.txt", std::ios::binary)
        << "KVO 001\r\n\r\nKomentarz:\r\nproba\r\n-----\r\n";

    ChildProcess kvo(folder.program.string(), {}, folder.Env());
    ASSERT_TRUE(kvo.Started());
    EXPECT_TRUE(folder.AwaitLog("Połączono"));
    // A SIGTERM closes the window as its close box does: Kvo.ini is saved.
    kvo.End(SIGTERM);
    const std::string ini = FileBytes(folder.ini);
    EXPECT_NE(ini.find("RATE=19200"), std::string::npos) << ini;
    const std::string text = FileBytes(folder.log);
    EXPECT_NE(text.find("Łączenie z KVO"), std::string::npos) << text;
    EXPECT_NE(text.find("odczytano nastawy z pliku: " + (folder.root / "bin" / "KVO001.txt").string()),
              std::string::npos);
}

TEST(ProgramEndToEnd, SystemReasonsComeInTheUsersLanguage)
{
    const ProgramFolder folder;
    std::vector<std::string> env = folder.Env();
    env.insert(env.end(), {"LC_ALL=C.UTF-8", "LANGUAGE=pl"});
    ChildProcess kvo(folder.program.string(), {}, env);
    ASSERT_TRUE(kvo.Started());
    folder.AwaitLog(folder.port + ": ");
    kvo.End(SIGTERM);
    const std::string text = FileBytes(folder.log);
    EXPECT_NE(text.find(folder.port + ": Nie ma takiego pliku ani katalogu"), std::string::npos) << text;
}

// Two windows of the program closed at once both save Kvo.ini: both succeed and it stays whole.
TEST(ProgramEndToEnd, TwoWindowsClosedAtOnceLeaveAWholeIni)
{
    const ProgramFolder folder;
    ChildProcess first(folder.program.string(), {}, folder.Env());
    ChildProcess second(folder.program.string(), {}, folder.Env());
    ASSERT_TRUE(first.Started() && second.Started());
    // Both have tried the port, so both are up.
    const std::string tried = folder.port + ": ";
    for (int i = 0; i < 200; ++i) {
        const std::string log = FileBytes(folder.log);
        const std::size_t once = log.find(tried);
        if (once != std::string::npos && log.find(tried, once + 1) != std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::kill(first.Pid(), SIGTERM);
    ::kill(second.Pid(), SIGTERM);
    for (ChildProcess* kvo : {&first, &second}) {
        const int status = kvo->End();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << kvo->Errors();
    }
    const std::string ini = FileBytes(folder.ini);
    EXPECT_NE(ini.find("[COM]\nPORT=" + folder.port + "\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("[MODBUS]\nADR=1\n"), std::string::npos) << ini;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.ini.parent_path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Kvo.ini"});
}

// With no file allowed to grow, the log and the Kvo.ini saved on close fail: the program is not
// killed, says on standard error that Kvo.ini was not saved, and ends with a failure status.
TEST(ProgramEndToEnd, AFileSizeLimitFailsTheWritesInsteadOfKillingTheProgram)
{
    const ProgramFolder folder;
    const std::string before = FileBytes(folder.ini);
    ChildProcess kvo("/bin/sh", {"-c", "ulimit -f 0 && exec \"$0\"", folder.program.string()}, folder.Env());
    ASSERT_TRUE(kvo.Started());
    for (int i = 0; i < 20 && kvo.Running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int status = kvo.End(SIGTERM);
    ASSERT_TRUE(WIFEXITED(status)) << (WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "");
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(FileBytes(folder.ini), before);
    const std::string errors = kvo.Errors();
    EXPECT_NE(errors.find("kvo: Nieudana próba zapisu do pliku " + folder.ini.string() + " (nie można zapisać: "),
              std::string::npos)
        << errors;
}
