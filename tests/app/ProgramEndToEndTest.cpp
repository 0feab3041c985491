#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "tests/support/FileBytes.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// A child process, ended by SIGTERM when it goes out of scope.
class Child {
public:
    Child(const std::string& program, const std::vector<std::string>& env, int stdoutFd = -1,
          std::vector<std::string> args = {})
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (stdoutFd >= 0)
            posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
        std::vector<std::string> environment = env;
        for (char** e = environ; *e; ++e)
            environment.emplace_back(*e);
        std::vector<char*> envp;
        for (std::string& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string path = program;
        std::vector<char*> argv{path.data()};
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    pid_t Pid() const { return pid_; }
    // True while it runs; once it has ended, its wait status is kept.
    bool Running()
    {
        if (pid_ > 0 && waitpid(pid_, &status_, WNOHANG) == pid_)
            pid_ = -1;
        return pid_ > 0;
    }
    // Ends it by SIGTERM, as a stop from the system does, and gives its wait status.
    int Stop()
    {
        if (Running()) {
            kill(pid_, SIGTERM);
            waitpid(pid_, &status_, 0);
            pid_ = -1;
        }
        return status_;
    }

private:
    pid_t pid_ = -1;
    int status_ = 0;
};

// A folder with the program and a Kvo.ini whose port does not exist, so that it starts at once.
struct ProgramFolder {
    ProgramFolder()
    {
        fs::create_directories(root / "bin");
        fs::create_directories(root / "config" / "kvo");
        fs::copy_file(KVO_PROGRAM, program);
        std::ofstream(ini) << "[COM]\nPORT=" << port << "\n";
    }
    std::vector<std::string> Env() const
    {
        return {"XDG_CONFIG_HOME=" + (root / "config").string(), "QT_QPA_PLATFORM=offscreen"};
    }
    const TempDir temp;
    const fs::path root = temp.Path();
    const fs::path program = root / "bin" / "kvo";
    const fs::path ini = root / "config" / "kvo" / "Kvo.ini";
    const fs::path log = root / "bin" / "kvo.log";
    const std::string port = (root / "no-such-port").string();
};

}  // namespace

TEST(ProgramEndToEnd, SystemReasonsComeInTheUsersLanguage)
{
    const ProgramFolder folder;
    std::vector<std::string> env = folder.Env();
    env.insert(env.end(), {"LC_ALL=C.UTF-8", "LANGUAGE=pl"});
    Child kvo(folder.program.string(), env);
    ASSERT_GT(kvo.Pid(), 0);
    const std::string expected = folder.port + ": Nie ma takiego pliku ani katalogu";
    for (int i = 0; i < 100 && FileBytes(folder.log).find(folder.port + ": ") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kvo.Stop();
    const std::string text = FileBytes(folder.log);
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

TEST(ProgramEndToEnd, AFileSizeLimitFailsTheWritesInsteadOfKillingTheProgram)
{
    const ProgramFolder folder;
    const std::string before = FileBytes(folder.ini);
    // No file may grow at all: the log and the Kvo.ini saved on close fail.
    Child kvo("/bin/sh", folder.Env(), -1, {"-c", "ulimit -f 0 && exec \"$0\"", folder.program.string()});
    ASSERT_GT(kvo.Pid(), 0);
    for (int i = 0; i < 20 && kvo.Running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int status = kvo.Stop();
    EXPECT_TRUE(WIFEXITED(status)) << (WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "");
    EXPECT_EQ(FileBytes(folder.ini), before);
}

TEST(ProgramEndToEnd, ConnectsToTheSimulatorOnItsPty)
{
    const TempDir temp;
    const fs::path root = temp.Path();
    fs::create_directories(root / "bin");
    fs::create_directories(root / "config" / "kvo");
    fs::copy_file(KVO_PROGRAM, root / "bin" / "kvo");
    std::ofstream(root / "bin" / "KVO001.txt", std::ios::binary)
        << "KVO 001\r\n\r\nKomentarz:\r\nproba\r\n-----\r\n";

    int pipeFds[2];
    ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
    Child sim(KVO_SIM_PROGRAM, {}, pipeFds[1]);
    close(pipeFds[1]);
    ASSERT_GT(sim.Pid(), 0);
    FILE* simOut = fdopen(pipeFds[0], "r");
    char line[256] = {};
    ASSERT_NE(fgets(line, sizeof line, simOut), nullptr);
    std::string pty(line);
    while (!pty.empty() && (pty.back() == '\n' || pty.back() == '\r'))
        pty.pop_back();
    ASSERT_EQ(pty.rfind("/dev/", 0), 0u) << pty;
    std::ofstream(root / "config" / "kvo" / "Kvo.ini") << "[COM]\nPORT=" << pty << "\n";

    const fs::path log = root / "bin" / "kvo.log";
    {
        Child kvo((root / "bin" / "kvo").string(),
                  {"XDG_CONFIG_HOME=" + (root / "config").string(), "QT_QPA_PLATFORM=offscreen"});
        ASSERT_GT(kvo.Pid(), 0);
        // The log reaches the disk at the latest on the message window's 5 s flush.
        for (int i = 0; i < 200 && FileBytes(log).find("Połączono") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The SIGTERM that ended it closed the window as its close box does: Kvo.ini was saved.
    const std::string ini = FileBytes(root / "config" / "kvo" / "Kvo.ini");
    EXPECT_NE(ini.find("RATE=19200"), std::string::npos) << ini;
    const std::string text = FileBytes(log);
    EXPECT_NE(text.find("Łączenie z KVO"), std::string::npos) << text;
    EXPECT_NE(text.find("Połączono"), std::string::npos) << text;
    EXPECT_NE(text.find("odczytano nastawy z pliku: " + (root / "bin" / "KVO001.txt").string()),
              std::string::npos);
    fclose(simOut);
}
