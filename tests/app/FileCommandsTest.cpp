// The "Nastawy" file commands, the comment menu and the file choice dialog on the real main
// window against the simulator.
#include <QAction>
#include <QTreeWidget>

#include <unistd.h>

#include "app/frmSelectFileU.h"
#include "platform/Cp1250.h"
#include "platform/Stream.h"
#include "tests/app/RoadFixture.h"
#include "tests/model/SettingsFixtures.h"

namespace fs = std::filesystem;

namespace {

// Message that save as shows, with an empty title, when the chosen name's part before its first
// "." does not end in three digits: "KVO02x" ends in "02x", "KVO-21" in "-21", "KVO 22" in " 22",
// and "23" has only two characters.
const char* const kBadName =
    "Błędna nazwa pliku. Trzy ostatnie znaki powinny być cyframi i tworzyć numer pliku!";

// Gives the raw bytes so tests compare files exactly, CP1250 and CRLF included; the return value
// of ReadWholeFile is not looked at, so a missing file yields whatever it leaves in the string.
std::string Bytes(const fs::path& path)
{
    std::string bytes;
    platform::ReadWholeFile(path.string(), bytes);
    return bytes;
}

// Binary mode keeps CRLF and NUL bytes as given; the temporary stream closes at the end of the
// statement, so the file is complete before the next line opens or reads it.
void Write(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

// Each test here starts from Road and drives the form either through its menu actions or by
// calling its click slots directly.
class FileRoad : public Road {
protected:
    // Every test that starts here has KVO001.txt as the loaded file and save target; the default
    // text is the golden file, and a test may pass an altered one.
    TForm1& ShowLoaded(const std::string& settings = GoldenSettingsFile())
    {
        WriteSettings("KVO001.txt", settings);
        TForm1& form = Show();
        EXPECT_EQ(Kvo().FileName(), Program("KVO001.txt"));
        return form;
    }
    // Paths are built the same way the tests expect FileName() and the dialog prompts to be, so
    // plain string comparison works.
    std::string Program(const std::string& name) const { return (root / "program" / name).string(); }
    // Goes through QAction::trigger, so whatever is connected to the menu action runs; the direct
    // ...Click calls elsewhere skip that connection.
    void Trigger(const char* action) { static_cast<QAction*>(Form().Control(action))->trigger(); }
};

TEST_F(FileRoad, SaveAsNamesTheFileByTheDigitsEndingItsFirstPart)
{
    // Each case's chosen name is the save dialog's answer; the name is cut at its first ".",
    // ".txt" is added, and "s018.kopia.txt" becomes "s018.txt".
    ShowLoaded();
    struct Case {
        const char* chosen;
        const char* saved;  // empty: refused
    };
    const Case cases[] = {
        {"KVO015.txt", "KVO015.txt"},     {"KVO016.dat", "KVO016.txt"},
        {"KVO017", "KVO017.txt"},         {"s018.kopia.txt", "s018.txt"},
        {"stacja.b019.txt", ""},          {"KVO02x.txt", ""},
        {"KVO-21.txt", ""},               {"KVO 22.txt", ""},
        {"23.txt", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        // An empty saved name marks a refused case, which must show kBadName and beep once.
        const bool refused = *c.saved == '\0';
        // The count is taken before each case so every case checks only its own beep.
        const int beeps = dialogs.beeps;
        dialogs.ExpectSave(Program(c.chosen));
        if (refused)
            dialogs.ExpectMessage("", TMsgResult::Ok, kBadName);
        Form().miNastawySaveAsClick();
        EXPECT_EQ(dialogs.beeps, beeps + (refused ? 1 : 0));
        if (!refused) {
            EXPECT_EQ(Kvo().FileName(), Program(c.saved));
            // The header keeps the serial number of the loaded settings: saved as KVO015.txt, the
            // file still starts "KVO 001".
            EXPECT_EQ(Bytes(Program(c.saved)).substr(0, 9), "KVO 001\r\n");
        }
    }
    // The first dialog proposed the loaded file's name without its extension.
    EXPECT_EQ(dialogs.Prompts().front().text, Program("KVO001"));
    // Refused names write nothing, and an accepted ".dat" name writes only its ".txt" form.
    EXPECT_FALSE(fs::exists(root / "program" / "stacja.txt"));
    EXPECT_FALSE(fs::exists(root / "program" / "KVO02x.txt"));
    EXPECT_FALSE(fs::exists(root / "program" / "KVO016.dat"));
    // A later "Zapisz plik" writes to the last name without asking.
    Write(Program("s018.txt"), "");
    // The five refused names after "s018.kopia.txt" did not move the target, and the file was
    // emptied beforehand, so its header proves a fresh write.
    Form().miNastawySaveClick();
    EXPECT_EQ(Bytes(Program("s018.txt")).substr(0, 9), "KVO 001\r\n");
}

TEST_F(FileRoad, SaveAsOverAFileKeepsItAsTheBackup)
{
    ShowLoaded();
    Write(Program("KVO015.txt"), "old");
    Write(Program("KVO015.bak"), "older");
    // A save that fails leaves the old file under its name.
    Form().SetGridCell(1, 3, "x");
    dialogs.ExpectSave(Program("KVO015.txt"));
    dialogs.ExpectMessage("Błąd", TMsgResult::Ok, "Błąd zapisu");
    EXPECT_FALSE(Form().SaveSettingsFileAs());
    EXPECT_EQ(Bytes(Program("KVO015.txt")), "old");
    EXPECT_EQ(Bytes(Program("KVO015.bak")), "older");

    // A numeric value again, so this save succeeds.
    Form().SetGridCell(1, 3, "30");
    dialogs.ExpectSave(Program("KVO015.txt"));
    EXPECT_TRUE(Form().SaveSettingsFileAs());
    // After a successful save the ".bak" holds the previous target ("old"), and "older" is gone.
    EXPECT_EQ(Bytes(Program("KVO015.bak")), "old");
    EXPECT_EQ(Bytes(Program("KVO015.txt")).substr(0, 9), "KVO 001\r\n");
}

// The dialog confirmed only the name it returned: a file of the name that save as writes instead
// (".txt" added, the name cut at its first ".") is asked about first, and a file that the reader
// refused is asked about as refused even when the dialog named it. A No writes nothing, not even
// the ".bak".
TEST_F(FileRoad, SaveAsAsksBeforeAFileTheDialogDidNotConfirm)
{
    ShowLoaded();
    std::string refusedBytes = platform::Utf8ToCp1250(GoldenSettingsFile());
    // A NUL byte inside the "Zezwolenia:" header makes the reader refuse this file when it is
    // opened below.
    refusedBytes[refusedBytes.find("Zezwolenia:") + 4] = '\0';
    Write(Program("KVO002.txt"), refusedBytes);
    dialogs.ExpectOpen(Program("KVO002.txt")).ExpectMessage("Błąd", TMsgResult::Ok);
    // The refused open leaves KVO002.txt known as refused, which the questions below rely on.
    Form().miNastawyOpenClick();

    struct Case {
        const char* chosen;
        const char* written;
        const char* answer;  // to the question; empty: none asked
    };
    // Rows: the dialog's answer, the file actually written, and the answer to the question.
    // "KVO015.txt" chosen exactly asks nothing, since the dialog confirmed it; "KVO002.txt" is
    // asked about even when chosen exactly, because it was refused.
    const Case cases[] = {
        {"KVO015", "KVO015.txt", "No"},       {"KVO015.old.txt", "KVO015.txt", "No"},
        {"KVO015", "KVO015.txt", "Yes"},      {"KVO015.txt", "KVO015.txt", ""},
        {"KVO002", "KVO002.txt", "No"},       {"KVO002.txt", "KVO002.txt", "No"},
        {"KVO002.txt", "KVO002.txt", "Yes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chosen) + " " + c.answer);
        const std::string written = Program(c.written);
        const std::string backup = fs::path(written).replace_extension(".bak").string();
        // Every round starts from the same files; KVO002.bak is removed so a No on the refused
        // file can be seen to leave no ".bak".
        Write(Program("KVO015.txt"), "old");
        Write(Program("KVO015.bak"), "older");
        fs::remove(Program("KVO002.bak"));
        const std::string before = Bytes(written);
        const std::string backupBefore = Bytes(backup);
        const bool refused = std::string(c.written) == "KVO002.txt";
        dialogs.ExpectSave(Program(c.chosen));
        // The question names the file as refused or as existing, depending on which file is
        // written.
        if (*c.answer)
            dialogs.ExpectMessage("Uwaga", *c.answer == 'Y' ? TMsgResult::Yes : TMsgResult::No,
                                  "Plik " + written +
                                      (refused ? " został odrzucony przy odczycie." : " już istnieje.") +
                                      " Zastąpić go?");
        // A No returns false and changes nothing: KVO015.bak still exists with "older", while
        // KVO002.bak stays absent.
        if (*c.answer == 'N') {
            EXPECT_FALSE(Form().SaveSettingsFileAs());
            EXPECT_EQ(Bytes(written), before);
            EXPECT_EQ(Bytes(backup), backupBefore);
            EXPECT_EQ(fs::exists(backup), !refused);
        } else {
            EXPECT_TRUE(Form().SaveSettingsFileAs());
            EXPECT_EQ(Bytes(written).substr(0, 9), "KVO 001\r\n");
            // With Yes, or when no question is asked, the file's former bytes move to the ".bak".
            EXPECT_EQ(Bytes(backup), before);
        }
    }

    // A refused file changed since is no longer named as refused.
    Write(Program("KVO003.txt"), refusedBytes);
    dialogs.ExpectOpen(Program("KVO003.txt")).ExpectMessage("Błąd", TMsgResult::Ok);
    Form().miNastawyOpenClick();
    Write(Program("KVO003.txt"), "kopia");
    // The chosen name lacks ".txt", so a question is asked; the file now holds "kopia", so it is
    // named as existing, not refused.
    dialogs.ExpectSave(Program("KVO003"))
        .ExpectMessage("Uwaga", TMsgResult::No, "Plik " + Program("KVO003.txt") + " już istnieje. Zastąpić go?");
    EXPECT_FALSE(Form().SaveSettingsFileAs());
    EXPECT_EQ(Bytes(Program("KVO003.txt")), "kopia");
}

TEST_F(FileRoad, ABackupThatCannotBeMadeStopsTheSave)
{
    ShowLoaded();
    Write(Program("KVO015.txt"), "old");
    // A directory stands where the ".bak" must go, and the file inside it keeps it non-empty, so
    // the backup cannot be made.
    fs::create_directory(Program("KVO015.bak"));
    Write(Program("KVO015.bak") + "/inside", "x");
    dialogs.ExpectSave(Program("KVO015.txt"));
    dialogs.ExpectMessage("Błąd", TMsgResult::Ok, "Nieudana próba utworzenia kopii zapasowej.");
    EXPECT_FALSE(Form().SaveSettingsFileAs());
    EXPECT_EQ(Bytes(Program("KVO015.txt")), "old");
    // The failed backup also leaves the save target at KVO001.txt.
    EXPECT_EQ(Kvo().FileName(), Program("KVO001.txt"));
}

TEST_F(FileRoad, SaveAsOverAReadOnlyFileIsRefusedAsThePlainSave)
{
    ShowLoaded();
    Write(Program("KVO015.txt"), "old");
    Write(Program("KVO015.bak"), "older");
    // The target can be read but not written, so the save must fail.
    fs::permissions(Program("KVO015.txt"), fs::perms::owner_read);
    dialogs.ExpectSave(Program("KVO015.txt"));
    dialogs.ExpectMessage("Błąd", TMsgResult::Ok, "Błąd zapisu");
    EXPECT_FALSE(Form().SaveSettingsFileAs());
    EXPECT_EQ(Bytes(Program("KVO015.txt")), "old");
    EXPECT_EQ(Bytes(Program("KVO015.bak")), "older");
    // The failed save also leaves the file's permissions unchanged.
    EXPECT_EQ(fs::status(Program("KVO015.txt")).permissions(), fs::perms::owner_read);
}

TEST_F(FileRoad, SaveAsIntoAReadOnlyFolderWritesNothing)
{
    // A superuser ignores directory permissions, so the write would succeed and the test would
    // prove nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into a read-only folder";
    ShowLoaded();
    const fs::path folder = root / "program" / "ro";
    fs::create_directory(folder);
    Write(folder / "KVO015.txt", "old");
    // Read and execute only: files inside can be read, but none can be created, renamed or
    // removed.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    dialogs.ExpectSave((folder / "KVO015.txt").string());
    dialogs.ExpectMessage("Błąd", TMsgResult::Ok, "Błąd zapisu");
    EXPECT_FALSE(Form().SaveSettingsFileAs());
    // Write permission comes back before the check so the folder and its file can be removed
    // afterwards.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(Bytes(folder / "KVO015.txt"), "old");
}

TEST_F(FileRoad, SaveWritesTheLoadedFileAndReportsAFailure)
{
    ShowLoaded();
    Form().miNastawySaveClick();
    // One log line names the file and one says "OK"; LogCount counts matching lines.
    EXPECT_EQ(LogCount("Zapis nastaw do pliku: " + Program("KVO001.txt")), 1);
    EXPECT_EQ(LogCount("OK"), 1);
    const std::string saved = Bytes(Program("KVO001.txt"));
    EXPECT_EQ(saved.substr(0, 9), "KVO 001\r\n");

    // Now read-only: the failure is shown, logged with the "Błąd: " prefix, and the file keeps the
    // bytes of the first save.
    fs::permissions(Program("KVO001.txt"), fs::perms::owner_read);
    dialogs.ExpectMessage("Błąd", TMsgResult::Ok, "Błąd zapisu");
    EXPECT_FALSE(Form().SaveSettingsFile());
    EXPECT_EQ(LogCount("Błąd: Błąd zapisu"), 1);
    EXPECT_EQ(Bytes(Program("KVO001.txt")), saved);
}

TEST_F(FileRoad, SaveWithoutAFileProposesTheSerialNumber)
{
    Make();
    // With no file loaded, the proposed name comes from the serial number: 7 becomes KVO007 in the
    // program folder, padded to three digits, with no extension.
    Kvo().SerialNumber = 7;
    dialogs.ExpectSave("", false);
    Form().miNastawySaveClick();
    EXPECT_EQ(dialogs.Prompts().back().text, Program("KVO007"));
}

TEST_F(FileRoad, OpenKeepsATxtExtensionInAnyCase)
{
    TForm1& form = ShowLoaded();
    // KVO012.TXT is written under its uppercase name; when chosen, it opens under that same name,
    // while "KVO013.dat" opens as KVO013.txt.
    WriteSettings("KVO012.TXT", GoldenSettingsFile());
    WriteSettings("KVO013.txt", GoldenSettingsFile());
    const std::pair<const char*, const char*> cases[] = {{"KVO012.TXT", "KVO012.TXT"},
                                                         {"KVO013.dat", "KVO013.txt"}};
    for (const auto& [chosen, opened] : cases) {
        dialogs.ExpectOpen(Program(chosen));
        form.miNastawyOpenClick();
        EXPECT_EQ(Kvo().FileName(), Program(opened));
        EXPECT_TRUE(Kvo().IsLoaded());
    }
}

// "Rok produkcji" beside an opened file shows a year only where it was read from that file's
// controller.
TEST_F(FileRoad, OpenShowsTheYearOfProductionOfTheFilesControllerOnly)
{
    TForm1& form = ShowLoaded();
    EXPECT_EQ(form.ControlText("EditRokProd"), "2026");  // read at the connect
    WriteSettings("KVO002.txt", GoldenSettingsFile());
    dialogs.ExpectOpen(Program("KVO002.txt"));
    form.miNastawyOpenClick();
    // KVO002.txt is not the file of the controller read at connect, so no year is shown.
    EXPECT_EQ(form.ControlText("EditRokProd"), "####");

    form.N1Click();  // the settings of controller 1, read while file 002 is open
    dialogs.ExpectOpen(Program("KVO001.txt"));
    form.miNastawyOpenClick();
    EXPECT_EQ(form.ControlText("EditRokProd"), "2026");
    // Reading controller 1 while 002 was open showed its year for KVO001.txt, but gave KVO002.txt
    // none.
    dialogs.ExpectOpen(Program("KVO002.txt"));
    form.miNastawyOpenClick();
    EXPECT_EQ(form.ControlText("EditRokProd"), "####");
}

TEST_F(FileRoad, CancellingACommentEditRestoresTheCommentOfItsStart)
{
    TForm1& form = ShowLoaded();
    // Outside editing, cancel is disabled, and triggering it shows no question.
    EXPECT_TRUE(form.ControlEnabled("miCommentEdit"));
    EXPECT_FALSE(form.ControlEnabled("miCommentCancelEdit"));
    Trigger("miCommentCancelEdit");  // not editing: nothing is asked

    Trigger("miCommentEdit");
    EXPECT_TRUE(Kvo().CommentEditing);
    EXPECT_TRUE(form.ControlEnabled("miCommentPost"));
    form.SetControlText("memoComment", "zmieniony");
    std::string err;
    Kvo().CollectFromForm(err);  // as a print or a write to the controller does
    // The edited text has already reached Comment, so cancelling must restore the comment as it
    // stood when editing started, not Comment as it is now.
    EXPECT_EQ(Kvo().Comment, std::vector<std::string>{"zmieniony"});

    const char* question = "Czy na pewno porzucić tryb edycji i zmiany w polu KOMENTARZ ?";
    dialogs.ExpectMessage("Potwierdź !", TMsgResult::No, question);
    // No leaves editing on and the memo as typed.
    Trigger("miCommentCancelEdit");
    EXPECT_TRUE(Kvo().CommentEditing);
    EXPECT_EQ(form.ControlText("memoComment"), "zmieniony");

    dialogs.ExpectMessage("Potwierdź !", TMsgResult::Yes, question);
    Trigger("miCommentCancelEdit");
    EXPECT_FALSE(Kvo().CommentEditing);
    // The memo shows the three restored lines joined by "\n", the empty middle line included.
    EXPECT_EQ(form.ControlText("memoComment"), "Stacja Łęczyca, pole 3;\n\ndruga linia");
    EXPECT_EQ(Kvo().Comment, (std::vector<std::string>{"Stacja Łęczyca, pole 3;", "", "druga linia"}));
}

TEST_F(FileRoad, PostingAnUntouchedCommentKeepsALineTheMemoShowsCut)
{
    const std::string longLine(70000, 'a');
    std::string settings = GoldenSettingsFile();
    // "druga linia" is 11 characters; a 70000-character line takes its place.
    settings.replace(settings.find("druga linia"), 11, longLine);
    ShowLoaded(settings);
    Trigger("miCommentEdit");
    Trigger("miCommentPost");
    EXPECT_FALSE(Kvo().CommentEditing);
    // Posting without changes writes the long line whole, between its CRLFs.
    EXPECT_NE(Bytes(Program("KVO001.txt")).find("\r\n" + longLine + "\r\n"), std::string::npos);
}

TEST_F(FileRoad, PostingACommentSavesItAndAFailedSaveKeepsTheEdit)
{
    TForm1& form = ShowLoaded();
    Trigger("miCommentEdit");
    form.SetControlText("memoComment", "pierwsza\n-----\ntrzecia:");
    // With the file read-only, the post's save fails and editing stays on, so the text is not
    // lost.
    fs::permissions(Program("KVO001.txt"), fs::perms::owner_read);
    dialogs.ExpectMessage("Błąd", TMsgResult::Ok, "Błąd zapisu");
    Trigger("miCommentPost");
    EXPECT_TRUE(Kvo().CommentEditing);

    fs::permissions(Program("KVO001.txt"), fs::perms::owner_read | fs::perms::owner_write);
    Trigger("miCommentPost");
    EXPECT_FALSE(Kvo().CommentEditing);
    EXPECT_FALSE(form.ControlEnabled("miCommentPost"));

    // Read back, the dashes stay a comment line and the line after them is kept.
    dialogs.ExpectOpen(Program("KVO001.txt"));
    form.miNastawyOpenClick();
    // "-----" comes back as " -----", and the trailing ":" of "trzecia:" as ";".
    EXPECT_EQ(Kvo().Comment, (std::vector<std::string>{"pierwsza", " -----", "trzecia;"}));
}

// A character that the file cannot hold is named before the comment or a save as is saved: No
// saves nothing and keeps the edit, Yes saves it as '?'.
TEST_F(FileRoad, CharactersTheFileCannotHoldAreAskedAboutBeforeTheSave)
{
    TForm1& form = ShowLoaded();
    const std::string before = Bytes(Program("KVO001.txt"));
    Trigger("miCommentEdit");
    form.SetControlText("memoComment", "strzałka → koniec");
    // "linia 5" is the file line where the comment's first line lands: the header, an empty line,
    // the dashes, and "Komentarz:" come before it.
    const std::string question = "W pliku nastaw (strona kodowa 1250) nie da się zapisać znaków:\r\n"
                                 "linia 5, komentarz: \"→\" (U+2192)\r\n"
                                 "Zostaną zapisane jako \"?\". Zapisać plik?";
    dialogs.ExpectMessage("Uwaga", TMsgResult::No, question);
    Trigger("miCommentPost");
    EXPECT_TRUE(Kvo().CommentEditing);
    EXPECT_EQ(Bytes(Program("KVO001.txt")), before);
    // A No is logged with the file's name and one indented line for each character.
    EXPECT_EQ(LogCount("Nie zapisano pliku " + Program("KVO001.txt") + ": znaki, których nie da się zapisać w pliku nastaw:"), 1);
    EXPECT_EQ(LogCount("  linia 5, komentarz: \"→\" (U+2192)"), 1);

    // Save as asks the same question; with No it writes neither KVO015.txt nor KVO015.~txt, and
    // the file name and window title stay on KVO001.txt.
    dialogs.ExpectSave(Program("KVO015.txt")).ExpectMessage("Uwaga", TMsgResult::No, question);
    Trigger("miNastawySaveAs");
    EXPECT_FALSE(fs::exists(Program("KVO015.txt")));
    EXPECT_FALSE(fs::exists(Program("KVO015.~txt")));
    EXPECT_EQ(Kvo().FileName(), Program("KVO001.txt"));
    EXPECT_EQ(form.windowTitle().toStdString(), "KVO [" + Program("KVO001.txt") + "]");

    dialogs.ExpectMessage("Uwaga", TMsgResult::Yes, question);
    Trigger("miCommentPost");
    EXPECT_FALSE(Kvo().CommentEditing);
    // Only this post logs "OK", since the refused one logged none.
    EXPECT_EQ(LogCount("OK"), 1);
    dialogs.ExpectOpen(Program("KVO001.txt"));
    form.miNastawyOpenClick();
    // The arrow was written as '?', which is how it reads back.
    EXPECT_EQ(Kvo().Comment, std::vector<std::string>{"strzałka ? koniec"});
}

// A file in which a section's header stands twice is refused with its line; the file loaded
// before stays on the tabs. One whose comment holds a header reads whole.
TEST_F(FileRoad, OpeningAFileWithASectionTwiceIsRefusedWithItsLine)
{
    TForm1& form = ShowLoaded();
    const std::string golden = GoldenSettingsFile();
    const fs::path twice = WriteSettings("KVO002.txt", golden + "Zezwolenia:\r\n801  Inny  0\r\n");
    dialogs.ExpectOpen(twice.string())
        .ExpectMessage("Błąd", TMsgResult::Ok,
                       "błąd " + twice.string() + ": nagłówek \"Zezwolenia:\" w linii 58 powtarza sekcję "
                       "\"Zezwolenia:\" z linii 33; nie wiadomo, którą odczytać");
    form.miNastawyOpenClick();
    // The refused open keeps KVO001.txt loaded, its title shown, and its settings on the tabs.
    EXPECT_EQ(Kvo().FileName(), Program("KVO001.txt"));
    EXPECT_EQ(form.windowTitle().toStdString(), "KVO [" + Program("KVO001.txt") + "]");
    EXPECT_TRUE(form.ControlChecked("CheckBox801"));
    EXPECT_EQ(form.ControlText("CheckBox801"), "Załącz SZR");

    std::string text = golden;
    // The header placed among the comment lines is read as comment text, not as a section.
    text.insert(text.find("druga linia"), "Zezwolenia:\r\n");
    const fs::path inComment = WriteSettings("KVO003.txt", text);
    dialogs.ExpectOpen(inComment.string());
    form.miNastawyOpenClick();
    EXPECT_EQ(Kvo().FileName(), inComment.string());
    EXPECT_EQ(Kvo().Comment, (std::vector<std::string>{"Stacja Łęczyca, pole 3;", "", "Zezwolenia:", "druga linia"}));
    EXPECT_TRUE(form.ControlChecked("CheckBox801"));
    EXPECT_EQ(form.ControlText("CheckBox801"), "Załącz SZR");
}

// A file refused on opening stays on disk as it is: "Zapisz plik" then writes the file
// loaded before, whose settings the tabs still show.
TEST_F(FileRoad, ARefusedFileIsNotWrittenOverByTheNextSave)
{
    TForm1& form = ShowLoaded();
    std::string bytes = Bytes(fs::path(KVO_MODEL_TEST_DATA) / "KVO042.txt");
    bytes.replace(bytes.find("Zezwolenia:"), 11, "Zezwolenia :");
    const fs::path refused = root / "program" / "KVO042.txt";
    Write(refused, bytes);
    dialogs.ExpectOpen(refused.string())
        .ExpectMessage("Błąd", TMsgResult::Ok,
                       "błąd " + refused.string() + ": linia 34 nie jest odczytana jako nagłówek sekcji (nagłówek "
                       "sekcji stoi sam w swojej linii, dokładnie \"Zezwolenia:\")");
    form.miNastawyOpenClick();
    EXPECT_EQ(form.windowTitle().toStdString(), "KVO [" + Program("KVO001.txt") + "]");
    EXPECT_EQ(form.ControlText("EditNrFabr"), "001");
    EXPECT_EQ(form.ControlText("CheckBox801"), "Załącz SZR");

    // The save goes to KVO001.txt, whose settings the tabs show, and leaves the refused file's
    // bytes untouched.
    Trigger("miNastawySave");
    EXPECT_EQ(LogCount("Zapis nastaw do pliku: " + Program("KVO001.txt")), 1);
    EXPECT_EQ(LogCount("OK"), 1);
    EXPECT_EQ(Bytes(refused), bytes);
    EXPECT_EQ(Bytes(Program("KVO001.txt")).substr(0, 9), "KVO 001\r\n");
}

// The loaded file, edited on disk so that its re-open is refused, is no save target: the tabs
// keep what was loaded, and "Zapisz plik" (and posting the comment) asks for another file.
TEST_F(FileRoad, TheLoadedFileRefusedOnItsReopenIsNotWrittenOver)
{
    TForm1& form = ShowLoaded();
    std::string edited = platform::Utf8ToCp1250(GoldenSettingsFile());
    // A trailing space after the "Zdarzenia:" header and an extra last line make the re-open of
    // the loaded file itself fail.
    edited.replace(edited.find("Zdarzenia:"), 10, "Zdarzenia: ");
    edited += "dopisana linia\r\n";
    Write(Program("KVO001.txt"), edited);
    dialogs.ExpectOpen(Program("KVO001.txt")).ExpectMessage("Błąd", TMsgResult::Ok);
    form.miNastawyOpenClick();
    EXPECT_EQ(form.ControlText("CheckBox801"), "Załącz SZR");
    // Unlike the refusal of another file, this one drops the file name from the title, so the
    // settings are no longer tied to it.
    EXPECT_EQ(form.windowTitle().toStdString(), "KVO [Nowy plik 001]");

    const std::string question = "Plik nastaw " + Program("KVO001.txt") +
                                 " został odrzucony przy odczycie i nie zostanie nadpisany.\r\n"
                                 "Zapisać nastawy w innym pliku (\"Zapisz plik jako...\")?";
    dialogs.ExpectMessage("Uwaga", TMsgResult::No, question);
    Trigger("miNastawySave");
    Trigger("miCommentEdit");
    dialogs.ExpectMessage("Uwaga", TMsgResult::No, question);
    // Posting asks the same question; with No, editing stays on and the file keeps its edited
    // bytes.
    Trigger("miCommentPost");
    EXPECT_TRUE(Kvo().CommentEditing);
    EXPECT_EQ(Bytes(Program("KVO001.txt")), edited);

    // With Yes, the save dialog opens, and the settings go to the file it returns.
    dialogs.ExpectMessage("Uwaga", TMsgResult::Yes, question).ExpectSave(Program("KVO015.txt"));
    Trigger("miCommentPost");
    EXPECT_EQ(dialogs.Prompts().back().text, (root / "program" / "").string());  // not the refused file
    EXPECT_FALSE(Kvo().CommentEditing);
    EXPECT_EQ(Bytes(Program("KVO015.txt")).substr(0, 9), "KVO 001\r\n");
    EXPECT_EQ(Bytes(Program("KVO001.txt")), edited);
    // The file saved is the target from now on.
    Trigger("miNastawySave");
    // Later saves go to KVO015.txt without a question.
    EXPECT_EQ(LogCount("Zapis nastaw do pliku: " + Program("KVO015.txt")), 1);
}

TEST(SelectFileDialog, PreselectsTheFirstRowAndChoosesByOkOrDoubleClick)
{
    ScriptedWindowDialogs dialogs;
    TfrmSelectFile form(dialogs);
    auto* ok = form.findChild<QAction*>("acOk");
    auto* cancel = form.findChild<QAction*>("acCancel");
    QTreeWidget& list = form.List();
    auto fill = [&] {
        form.Clear();
        for (const char* name : {"KVO001.txt", "a/KVO001.txt", "KVO001.TXT"})
            form.AddFile(name);
    };

    fill();
    // Before Execute no row is selected, so OK is disabled and Accept leaves the result at 0.
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_TRUE(cancel->isEnabled());
    form.Accept();  // nothing selected: the form stays open
    EXPECT_EQ(form.result(), 0);
    // While the dialog runs, the first row is preselected, so OK is enabled and names
    // "KVO001.txt".
    dialogs.ExpectDialog([&](QDialog&) {
        EXPECT_TRUE(ok->isEnabled());
        EXPECT_EQ(form.FileName(), "KVO001.txt");
        ok->trigger();
        return form.result();
    });
    EXPECT_TRUE(form.Execute());
    EXPECT_EQ(form.FileName(), "KVO001.txt");

    fill();
    dialogs.ExpectDialog([&](QDialog&) {
        // A double click on the third row chooses it.
        QTreeWidgetItem* third = list.topLevelItem(2);
        list.setCurrentItem(third);
        emit list.itemDoubleClicked(third, 0);
        return form.result();
    });
    EXPECT_TRUE(form.Execute());
    EXPECT_EQ(form.FileName(), "KVO001.TXT");

    fill();
    dialogs.ExpectDialog([&](QDialog&) {
        // Cancel makes Execute return false and clears FileName.
        cancel->trigger();
        return form.result();
    });
    EXPECT_FALSE(form.Execute());
    EXPECT_EQ(form.FileName(), "");
    // Every scripted dialog was used.
    EXPECT_TRUE(dialogs.Done());
}

TEST(SelectFileDialog, SelectsTheExactNameBeforeOneThatDiffersInCase)
{
    ScriptedWindowDialogs dialogs;
    TfrmSelectFile form(dialogs);
    for (const char* name : {"KVO012.txt", "kvo012.txt", "Kvo013.TXT"})
        form.AddFile(name);
    // An exact match wins; otherwise the first row that differs only in case is chosen:
    // "KVO012.TXT" selects row 0, not row 1.
    const std::pair<const char*, int> cases[] = {
        {"kvo012.txt", 1}, {"KVO012.txt", 0}, {"KVO012.TXT", 0}, {"kvo013.txt", 2}};
    for (const auto& [name, row] : cases) {
        form.SelectFile(name);
        ASSERT_EQ(form.List().selectedItems().size(), 1) << name;
        EXPECT_EQ(form.List().indexOfTopLevelItem(form.List().selectedItems().front()), row) << name;
    }
    // A name with no row leaves row 2 selected from the case before.
    form.SelectFile("KVO099.txt");  // no such row: the selection stays
    EXPECT_EQ(form.List().indexOfTopLevelItem(form.List().selectedItems().front()), 2);
}
