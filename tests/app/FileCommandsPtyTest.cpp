// A person's road through the real main window over a pseudo-terminal: edit the comment, save the
// settings file, save it under another number, print the settings.
#include <QAction>
#include <QTextEdit>

#include "platform/Cp1250.h"
#include "platform/Stream.h"
#include "tests/app/RoadFixture.h"
#include "tests/model/SettingsFixtures.h"

namespace {

std::string Bytes(const std::filesystem::path& path)
{
    std::string bytes;
    platform::ReadWholeFile(path.string(), bytes);
    return bytes;
}

}  // namespace

TEST_F(PtyRoad, EditsTheCommentSavesUnderAnotherNumberAndPrints)
{
    WriteSettings("KVO001.txt", GoldenSettingsFile());
    TForm1& form = Show();
    ASSERT_TRUE(Kvo().Connected);
    auto trigger = [&form](const char* action) {
        static_cast<QAction*>(form.Control(action))->trigger();
    };
    const auto file = root / "program" / "KVO001.txt";

    trigger("miNastawySave");
    const std::string saved = Bytes(file);
    const std::string oldComment =
        platform::Utf8ToCp1250("Komentarz:\r\nStacja Łęczyca, pole 3;\r\n\r\ndruga linia\r\n");
    ASSERT_NE(saved.find("KVO 001\r\n\r\n" + std::string(52, '-') + "\r\n" + oldComment), std::string::npos);

    trigger("miCommentEdit");
    form.SetControlText("memoComment", "Rozdzielnia Łódź\n-----\npole 2");
    trigger("miCommentPost");
    EXPECT_FALSE(Kvo().CommentEditing);
    std::string expected = saved;
    expected.replace(saved.find(oldComment), oldComment.size(),
                     platform::Utf8ToCp1250("Komentarz:\r\nRozdzielnia Łódź\r\n -----\r\npole 2\r\n"));
    EXPECT_EQ(Bytes(file), expected);

    dialogs.ExpectSave((root / "program" / "KVO015.txt").string());
    trigger("miNastawySaveAs");
    EXPECT_EQ(Bytes(root / "program" / "KVO015.txt"), expected);
    EXPECT_EQ(form.windowTitle().toStdString(), "KVO [" + (root / "program" / "KVO015.txt").string() + "]");

    dialogs.ExpectPrint((root / "nastawy.pdf").string(), 2);
    trigger("miNastawyPrint");
    EXPECT_TRUE(std::filesystem::file_size(root / "nastawy.pdf") > 0);
    const std::string printed =
        static_cast<QTextEdit*>(form.Control("RichEdit1"))->toPlainText().toStdString();
    EXPECT_EQ(printed.substr(0, 24), "   \n   KVO  nr fabr 001\n");
    EXPECT_NE(printed.find("\n   801           Załącz SZR  1\n"), std::string::npos);
}

// The settings of controller 001, read while KVO042.txt is open, are never saved into KVO042.txt,
// nor into 001's own file that the reader refused: "Zapisz plik" says so and offers "Zapisz plik
// jako...", where the refused file is named as refused before it is written over; both files
// stay as they were.
TEST_F(PtyRoad, SettingsReadFromAnotherControllerAreNotSavedOverEitherFile)
{
    std::string refusedBytes = platform::Utf8ToCp1250(GoldenSettingsFile());
    refusedBytes[refusedBytes.find("Zezwolenia:") + 4] = '\0';
    const auto refused = root / "program" / "KVO001.txt";
    std::ofstream(refused, std::ios::binary) << refusedBytes;
    const auto opened = root / "program" / "KVO042.txt";
    std::filesystem::copy_file(std::filesystem::path(KVO_MODEL_TEST_DATA) / "KVO042.txt", opened);
    const std::string openedBytes = Bytes(opened);
    const std::string refusal = "błąd " + refused.string() + ": bajt 0 w linii 33";

    dialogs.ExpectMessage("Błąd", TMsgResult::Ok, refusal);
    TForm1& form = Show();
    ASSERT_TRUE(Kvo().Connected);
    auto trigger = [&form](const char* action) {
        static_cast<QAction*>(form.Control(action))->trigger();
    };
    dialogs.ExpectOpen(opened.string());
    trigger("miNastawyOpen");
    ASSERT_EQ(Kvo().FileName(), opened.string());

    sim.Set(901, 77);
    dialogs.ExpectMessage("Błąd", TMsgResult::Ok, refusal);
    trigger("N1");
    EXPECT_EQ(form.GridCell(1, 1), "770");
    EXPECT_EQ(form.windowTitle().toStdString(), "KVO [Nowy plik 001]");

    const std::string question = "Plik nastaw " + refused.string() +
                                 " został odrzucony przy odczycie i nie zostanie nadpisany.\r\n"
                                 "Zapisać nastawy w innym pliku (\"Zapisz plik jako...\")?";
    dialogs.ExpectMessage("Uwaga", TMsgResult::No, question);
    trigger("miNastawySave");
    dialogs.ExpectMessage("Uwaga", TMsgResult::Yes, question).ExpectSave("", false);
    trigger("miNastawySave");
    EXPECT_EQ(dialogs.Prompts().back().text, (root / "program" / "").string());
    // Typed without its extension, the refused file's name is asked about as refused.
    dialogs.ExpectMessage("Uwaga", TMsgResult::Yes, question)
        .ExpectSave((root / "program" / "KVO001").string())
        .ExpectMessage("Uwaga", TMsgResult::No,
                       "Plik " + refused.string() + " został odrzucony przy odczycie. Zastąpić go?");
    trigger("miNastawySave");
    EXPECT_EQ(Bytes(opened), openedBytes);
    EXPECT_EQ(Bytes(refused), refusedBytes);
    EXPECT_FALSE(std::filesystem::exists(root / "program" / "KVO001.bak"));
}
