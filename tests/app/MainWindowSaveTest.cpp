// The main window saves a settings file it loaded byte for byte.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <system_error>

#include "app/Form1.h"
#include "app/KvoApplication.h"
#include "controls/ExtMemo.h"

#include <QPlainTextEdit>
#include "model/nastawy.h"
#include "tests/app/ScriptedWindowDialogs.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

TEST(MainWindowSave, SavesTheFileItLoadedToTheSameBytes)
{
    TempDir temp;
    const fs::path dir = temp.Path();
    fs::create_directories(dir / "config");
    const fs::path path = dir / "KVO042.txt";
    // A non-breaking space (0xA0) in the comment must survive the comment memo.
    std::string golden = FileBytes(fs::path(KVO_MODEL_TEST_DATA) / "KVO042.txt");
    // The character after the comma of ", pole 3" becomes 0xA0. The saved bytes match only if the
    // comment memo carries that byte through unchanged.
    const std::size_t at = golden.find(", pole 3");
    ASSERT_NE(at, std::string::npos);
    golden[at + 1] = '\xA0';
    // Written in binary, so the file on disk holds exactly the golden bytes.
    std::ofstream(path, std::ios::binary) << golden;
    TForm1Options options;
    options.configDir = (dir / "config").string();
    options.programDir = dir.string();
    options.programFile = (dir / "kvo").string();
    options.commandLine = {"/opt/kvo/kvo"};
    ScriptedWindowDialogs dialogs;
    TKvoApplication app(dialogs, options);
    TKvo& model = app.Form1().Kvo();

    std::string e;
    ASSERT_TRUE(model.LoadFromFile(path.string(), e)) << e;
    // Saving to the path just loaded must reproduce it byte for byte, and the title shows that
    // path in brackets.
    ASSERT_TRUE(model.SaveToFile(path.string(), e)) << e;
    EXPECT_EQ(FileBytes(path), golden);
    EXPECT_EQ(app.Form1().windowTitle().toStdString(), "KVO [" + path.string() + "]");
    EXPECT_TRUE(dialogs.Done());
}

// A save that fails half-way (past a file size limit) says which file it could not write.
TEST(MainWindowSave, AFailedSaveNamesTheFileItCouldNotWrite)
{
    TempDir temp;
    const fs::path dir = temp.Path();
    fs::create_directories(dir / "config");
    const fs::path path = dir / "KVO042.txt";
    fs::copy_file(fs::path(KVO_MODEL_TEST_DATA) / "KVO042.txt", path);
    TForm1Options options;
    options.configDir = (dir / "config").string();
    options.programDir = dir.string();
    options.programFile = (dir / "kvo").string();
    ScriptedWindowDialogs dialogs;
    TKvoApplication app(dialogs, options);
    TKvo& model = app.Form1().Kvo();
    std::string e;
    ASSERT_TRUE(model.LoadFromFile(path.string(), e)) << e;

    rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    rlimit small = limit;
    // A 600-byte soft size limit makes the save fail part way through.
    small.rlim_cur = 600;  // the header and the comment, not the settings
    // SIGXFSZ would otherwise end the process at the limit. Ignoring it makes the write fail with
    // EFBIG instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const bool saved = model.SaveToFile(path.string(), e);
    // The limit and handler are restored before any assertion, so later writes are not cut short.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    const std::string log = app.Form1().Memo().LineList()->toPlainText().toStdString();
    EXPECT_NE(log.find("Błąd zapisu nastaw PC"), std::string::npos) << log;
    // The save goes first to a file with the .~txt extension. The log names that temporary path,
    // followed by the EFBIG message from the generic category.
    const std::string temporary = (dir / "KVO042.~txt").string();
    EXPECT_NE(log.find("Nieudana próba zapisu do pliku " + temporary + " (nie można zapisać: " +
                       std::generic_category().message(EFBIG) + ")"),
              std::string::npos)
        << log;
}

}  // namespace
