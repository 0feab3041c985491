// The main window saves a settings file it loaded byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Form1.h"
#include "app/KvoApplication.h"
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
    const std::size_t at = golden.find(", pole 3");
    ASSERT_NE(at, std::string::npos);
    golden[at + 1] = '\xA0';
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
    ASSERT_TRUE(model.SaveToFile(path.string(), e)) << e;
    EXPECT_EQ(FileBytes(path), golden);
    EXPECT_EQ(app.Form1().windowTitle().toStdString(), "KVO [" + path.string() + "]");
    EXPECT_TRUE(dialogs.Done());
}

}  // namespace
