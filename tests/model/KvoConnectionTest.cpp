// Connecting and reading the settings, on the headless view with the in-process simulator.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "model/KvoLink.h"
#include "device/MdbComp.h"
#include "platform/Cp1250.h"
#include "platform/Stream.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/SettingsFixtures.h"
#include "tests/support/FileBytes.h"

namespace fs = std::filesystem;

namespace {

using Requests = std::vector<std::string>;

class KvoConnection : public ModelFixture<> {
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        UseSimPort();
    }
    // Converts to CP1250 and writes in binary, so the file holds the bytes the reader expects.
    // Returns the full path for comparison with FileName().
    std::string WriteSettings(const std::string& name, const std::string& utf8)
    {
        const auto path = folder / name;
        std::ofstream(path, std::ios::binary) << platform::Utf8ToCp1250(utf8);
        return path.string();
    }
    // The serial number written back through the out parameter is dropped; tests read SerialNumber
    // from the model instead.
    bool Connect()
    {
        std::int32_t serial = 0;
        return kvo.Connect(err, serial, true);
    }
};

TEST_F(KvoConnection, ConnectsAndLoadsTheFileOfTheSerialNumber)
{
    const std::string path = WriteSettings("KVO001.txt", VersionSettingsFile(3));
    ASSERT_TRUE(Connect()) << err;
    EXPECT_TRUE(kvo.Connected);
    EXPECT_TRUE(kvo.IsLoaded());
    EXPECT_EQ(kvo.FileName(), path);
    EXPECT_EQ(kvo.Version, 3);
    EXPECT_TRUE(view.pollTimer);
    EXPECT_TRUE(Logged("Połączono"));
    // Connecting reads one block of 120 registers from 801, and the file named after serial 1 is
    // loaded from it.
    EXPECT_EQ(Traffic(), (Requests{"3 801 120"}));
    EXPECT_EQ(view["EditRokProd"].text, "2026");
}

TEST_F(KvoConnection, NoYearBesideAnotherControllersFile)
{
    ASSERT_TRUE(kvo.LoadFromFile(WriteSettings("KVO005.txt", VersionSettingsFile(3)), err)) << err;
    // Another controller's file is loaded, and the controller reports 1, so the file lookup fails
    // with an error box. The model keeps the loaded file's serial 5 and shows "####" for the year.
    view.dialogs.ExpectMessage("Błąd", TMsgResult::Ok, "Nie znaleziono pliku nastaw dla numeru 1");
    ASSERT_TRUE(Connect()) << err;
    EXPECT_EQ(kvo.SerialNumber, 5);
    EXPECT_EQ(view["EditRokProd"].text, "####");
}

// The file of a connected controller that is refused leaves the file loaded before, which a
// save then writes; the refused one stays as it is.
TEST_F(KvoConnection, ARefusedFileOfTheControllerIsNotWrittenOver)
{
    const std::string before = WriteSettings("KVO005.txt", GoldenSettingsFile());
    ASSERT_TRUE(kvo.LoadFromFile(before, err)) << err;
    std::string text = GoldenSettingsFile();
    // "Zezwolenia :" is no longer a section header, so the reader refuses that file with the
    // line-33 message below.
    text.replace(text.find("Zezwolenia:"), 11, "Zezwolenia :");
    const std::string refused = WriteSettings("KVO001.txt", text);
    const std::string bytes = platform::Utf8ToCp1250(text);
    view.dialogs.ExpectMessage("Błąd", TMsgResult::Ok,
                               "błąd " + refused + ": linia 33 nie jest odczytana jako nagłówek sekcji (nagłówek "
                               "sekcji stoi sam w swojej linii, dokładnie \"Zezwolenia:\")");
    ASSERT_TRUE(Connect()) << err;
    EXPECT_TRUE(kvo.IsLoaded());
    EXPECT_EQ(kvo.FileName(), before);
    EXPECT_EQ(kvo.SerialNumber, 5);
    EXPECT_EQ(kvo.Version, 3);
    EXPECT_EQ(view["CheckBox801"].text, "Załącz SZR");

    // Adds the comment control to the view before saving.
    view.controls["memoComment"];
    // The save goes to the previously loaded KVO005.txt, and the refused KVO001.txt is compared
    // byte for byte with what was written.
    ASSERT_TRUE(kvo.SaveToFile(kvo.FileName(), err)) << err;
    std::string saved;
    ASSERT_TRUE(platform::ReadWholeFile(refused, saved));
    EXPECT_EQ(saved, bytes);
}

TEST_F(KvoConnection, SeveralFilesAreChosenOrTheChoiceCancelled)
{
    WriteSettings("KVO001.txt", VersionSettingsFile(1));
    const std::string chosen = WriteSettings("B001.txt", VersionSettingsFile(2));
    // Two files match serial 001. The view offers both and answers with the path in chooseFile.
    view.chooseFile = chosen;
    ASSERT_TRUE(Connect()) << err;
    EXPECT_EQ(view.offeredFiles.size(), 2u);
    EXPECT_EQ(kvo.FileName(), chosen);
    EXPECT_EQ(kvo.Version, 2);

    kvo.CloseConnection();
    // The model is unloaded and chooseFile is emptied. The next connect gets a cancelled choice,
    // reported in an error box, yet Connect still returns true and nothing is loaded.
    kvo.SetLoaded(false);
    view.chooseFile.clear();
    view.dialogs.ExpectMessage("Błąd", TMsgResult::Ok, "Anulowano odczyt plilu nastaw");
    EXPECT_TRUE(Connect());
    EXPECT_FALSE(kvo.IsLoaded());
}

TEST_F(KvoConnection, ReadsTheSettingsAndPort2OfVersion3)
{
    WriteSettings("KVO001.txt", VersionSettingsFile(3));
    sim.Set(901, 25);
    sim.Set(906, 25);
    sim.Set(807, 0x2000);
    sim.Set(1285, 6);
    sim.Set(1286, 2);
    sim.Set(1294, 0);
    ASSERT_TRUE(Connect()) << err;
    sim.ClearLog();
    ASSERT_TRUE(kvo.ReadSettingsFromDevice(err)) << err;
    // The connect's block read is followed by the settings read's own block read. After that, port
    // 2's three registers are read one at a time.
    EXPECT_EQ(Traffic(), (Requests{"3 801 120", "3 801 120", "3 1285 1", "3 1286 1", "3 1294 1"}));
    // Register 901 = 25 is shown as "250", while 906 = 25 is shown as "25".
    EXPECT_EQ(view.grid[1][1], "250");
    EXPECT_EQ(view.grid[6][1], "25");
    EXPECT_TRUE(view["CheckBox910"].checked);
    // Codes 6 and 2 become "19200" and "Parzysta". Address register 0 gives address 1.
    EXPECT_EQ(view["Port2_bps"].text, "19200");
    EXPECT_EQ(view["Port2_par"].text, "Parzysta");
    EXPECT_EQ(view["Port2_adr"].text, "1");
    EXPECT_EQ(kvo.Port2Conf.BaudCode, 6);
    EXPECT_EQ(kvo.Port2Conf.ParityCode, 2);
    EXPECT_EQ(kvo.Port2Conf.Address, 1);
    EXPECT_EQ(view.status[1], "Odczytano nastawy");
}

// A read that fails shows nothing as read that was not: a failed block leaves the image and the
// boxes as they were; a failed port 2 register leaves all of port 2 as it was and says that the
// block was read.
TEST_F(KvoConnection, FailedReadShowsOnlyWhatWasRead)
{
    const std::string blockRead = "Odczytano czasy działania i programowanie działania; parametrów "
                                  "portu szeregowego 2 nie odczytano: zakładka \"Porty KVO\" "
                                  "pokazuje wartości sprzed odczytu";
    struct Case {
        std::uint16_t reg;
        Requests traffic;
        std::string error;
    };
    // Each row makes one register silent. Its request appears twice in the traffic, once more than
    // a successful one, and nothing is read after it.
    const Case cases[] = {
        {801, {"3 801 120", "3 801 120", "3 801 120"}, "Błąd odczytu nastaw"},
        {1285, {"3 801 120", "3 801 120", "3 1285 1", "3 1285 1"},
         "Nieudana próba odczytu parametrów Portu szeregowego 2 (Bity na sekundę)\r\n" + blockRead},
        {1286, {"3 801 120", "3 801 120", "3 1285 1", "3 1286 1", "3 1286 1"},
         "Nieudana próba odczytu paremetrów portu szeregowego 2 (Parzystość)\r\n" + blockRead},
        {1294, {"3 801 120", "3 801 120", "3 1285 1", "3 1286 1", "3 1294 1", "3 1294 1"},
         "Nieudana próba odczytu parametrów portu szeregowego 2 (Adres urządzenia)\r\n" + blockRead},
    };
    WriteSettings("KVO001.txt", VersionSettingsFile(3));
    ASSERT_TRUE(Connect()) << err;
    sim.Set(901, 25);
    sim.Set(807, 0x2000);
    sim.Set(1285, 6);
    sim.Set(1286, 2);
    sim.Set(1294, 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reg);
        view["Port2_bps"].text = "9600";
        view["Port2_par"].text = "Brak";
        view["Port2_adr"].text = "3";
        view["CheckBox910"].checked = false;
        view.grid[1][1] = "0";
        // Emptied so SettingsRegister(901) is 0 unless this row's block read gets through.
        kvo.ClearSettingsImage();
        const TComPortConf before = kvo.Port2Conf;
        view.log.clear();
        view.dialogs.beeps = 0;
        sim.ClearFaults();
        // The connect's read goes through, the read of the settings fails.
        sim.SetObserver([this, reg = c.reg](const SimRequest& r) {
            if (r.function == 3 && r.reg == 801 && sim.Log().size() == 1)
                sim.AddFault({3, reg, SimFault::Silence});
        });
        sim.ClearLog();
        view.dialogs.ExpectMessage("", TMsgResult::Ok, c.error);
        EXPECT_FALSE(kvo.ReadSettingsFromDevice(err));
        EXPECT_EQ(err, c.error);
        EXPECT_EQ(Traffic(), c.traffic);
        EXPECT_EQ(view.dialogs.beeps, 1);
        EXPECT_EQ(view["Port2_bps"].text, "9600");
        EXPECT_EQ(view["Port2_par"].text, "Brak");
        EXPECT_EQ(view["Port2_adr"].text, "3");
        EXPECT_EQ(kvo.Port2Conf.BaudCode, before.BaudCode);
        EXPECT_EQ(kvo.Port2Conf.ParityCode, before.ParityCode);
        EXPECT_EQ(kvo.Port2Conf.Address, before.Address);
        // A port-2 failure still shows the block: the checkbox, the grid and the "without port 2"
        // status. A failed block leaves the image empty and logs the failure line.
        const bool blockRead = c.reg != 801;
        EXPECT_EQ(view["CheckBox910"].checked, blockRead);
        EXPECT_EQ(kvo.SettingsRegister(901), blockRead ? 25 : 0);
        EXPECT_EQ(view.grid[1][1], blockRead ? "250" : "");
        EXPECT_EQ(view.status[1], blockRead ? "Odczytano nastawy bez portu 2" : "Błąd odczytu");
        EXPECT_EQ(Logged("Błąd, nastaw nie odczytano"), !blockRead);
        EXPECT_FALSE(Logged("Odczyt nastaw: OK"));
    }
    // Detaches the observer, which captures this fixture.
    sim.SetObserver(nullptr);
}

// The settings file that the README's recipe puts next to the program.
TEST_F(KvoConnection, TheSimulatorsExampleFileLoads)
{
    // The example settings are copied under the name of serial 1, so the connect loads them like
    // any controller's file.
    std::filesystem::copy_file(KVO_SIM_SETTINGS, folder / "KVO001.txt");
    ASSERT_TRUE(Connect()) << err;
    EXPECT_TRUE(kvo.IsLoaded());
    EXPECT_EQ(kvo.Version, 3);
    EXPECT_TRUE(kvo.SectionsInFile[secTest]);
    EXPECT_TRUE(Logged("odczytano nastawy z pliku: " + (folder / "KVO001.txt").string()));
}

// Where "Zapisz plik" writes after each road, and where that target came from: the file of the
// serial number whose settings the model holds, never one the reader refused, and a file taken
// as new that is there at the save only when the user says Yes. KVO042.txt is opened first; the
// controller is 001 (or 042) and its own file is good, refused, missing or one of two.
TEST(KvoSaveTarget, IsTheFileOfTheSettingsHeldAndNeverARefusedOne)
{
    using enum TSaveTargetState;
    enum class Own { Good, Refused, Missing, Two };
    struct Case {
        // Each row is a space-separated road of steps, replayed in order on a fresh model, folder
        // and simulator.
        const char* road;  // steps: open, break (KVO042.txt edited so that it is refused), connect,
                           // read, fix, appear (a KVO001.txt put in place)
        std::uint16_t serial;
        Own own;
        int errorBoxes;      // "Błąd" boxes of the connects
        const char* target;  // FileName afterwards; empty: none
        const char* refused;
        const char* caption;  // file name, or the text after "KVO [" of a new file
        TSaveTargetState state;
        const char* answer;  // to the question before the target is written over; empty: none asked
        const char* header;  // of the file written by the save; none when nothing is written
    };
    const Case cases[] = {
        {"open connect", 1, Own::Refused, 1, "KVO042.txt", "", "KVO042.txt", Loaded, "", "KVO 042"},
        {"open connect read", 1, Own::Good, 0, "KVO001.txt", "", "KVO001.txt", Loaded, "", "KVO 001"},
        {"open connect read", 1, Own::Refused, 2, "", "KVO001.txt", "Nowy plik 001", Refused, "", ""},
        {"open connect read", 1, Own::Missing, 2, "KVO001.txt", "", "Nowy plik 001", New, "", "KVO 001"},
        {"open connect read appear", 1, Own::Missing, 2, "KVO001.txt", "", "Nowy plik 001", New, "No", ""},
        {"open connect read appear", 1, Own::Missing, 2, "KVO001.txt", "", "Nowy plik 001", New, "Yes", "KVO 001"},
        {"open connect read", 1, Own::Two, 2, "", "", "Nowy plik 001", None, "", ""},
        {"open connect read", 42, Own::Good, 0, "KVO042.txt", "", "KVO042.txt", Loaded, "", "KVO 042"},
        {"open break open", 1, Own::Good, 0, "", "KVO042.txt", "Nowy plik 042", Refused, "", ""},
        {"open break open connect read", 42, Own::Good, 0, "", "KVO042.txt", "Nowy plik 042", Refused, "", ""},
        {"open break open fix open", 1, Own::Good, 0, "KVO042.txt", "", "KVO042.txt", Loaded, "", "KVO 042"},
    };
    // broken adds a space after "Zdarzenia:" and appends a line, so reopening KVO042.txt refuses
    // it. refused puts a NUL inside "Zezwolenia:" of the golden file.
    const std::string loaded = FileBytes(fs::path(KVO_MODEL_TEST_DATA) / "KVO042.txt");
    std::string broken = loaded;
    broken.replace(broken.find("Zdarzenia:"), 10, "Zdarzenia: ");
    broken += "dopisana linia\r\n";
    std::string refused = platform::Utf8ToCp1250(GoldenSettingsFile());
    refused[refused.find("Zezwolenia:") + 4] = '\0';

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.road) + ", controller " + std::to_string(c.serial) + ", own file " +
                     std::to_string(static_cast<int>(c.own)));
        KvoNames().Reset();
        KvoSimulator sim;
        // Register 898 holds the serial number the simulated controller reports.
        sim.Set(898, c.serial);
        FakeSleeper sleeper;
        TempDir folder;
        FakeKvoView view;
        TKvo kvo{view, MakeSimLink(sim, sleeper, folder.Path().string())};
        view["PortPC_COM"].text = "/dev/sim0";
        view.controls["memoComment"];
        auto path = [&folder](const std::string& name) { return (folder / name).string(); };
        auto write = [&](const std::string& name, const std::string& bytes) {
            std::ofstream(path(name), std::ios::binary) << bytes;
        };
        write("KVO042.txt", loaded);
        if (c.own == Own::Good || c.own == Own::Two)
            write("KVO001.txt", platform::Utf8ToCp1250(GoldenSettingsFile()));
        if (c.own == Own::Refused)
            write("KVO001.txt", refused);
        if (c.own == Own::Two)
            write("B001.txt", platform::Utf8ToCp1250(GoldenSettingsFile()));
        // Queues one "Błąd" box for each failed lookup the row expects during its connects.
        for (int i = 0; i < c.errorBoxes; ++i)
            view.dialogs.ExpectMessage("Błąd", TMsgResult::Ok);

        std::string err;
        std::istringstream steps(c.road);
        for (std::string step; steps >> step;) {
            std::int32_t serial = 0;
            bool ok = true;
            // The result of "open" is not checked, because after "break" the file is meant to be
            // refused. ok stays true for every step but connect and read.
            if (step == "open")
                kvo.LoadFromFile(path("KVO042.txt"), err);
            else if (step == "break")
                write("KVO042.txt", broken);
            else if (step == "fix")
                write("KVO042.txt", loaded);
            else if (step == "appear")
                write("KVO001.txt", "kopia");
            else if (step == "connect")
                ok = kvo.Connect(err, serial, true);
            else if (step == "read")
                ok = kvo.ReadSettingsFromDevice(err);
            EXPECT_TRUE(ok) << step << ": " << err;
        }
        EXPECT_TRUE(view.dialogs.Done());
        EXPECT_TRUE(kvo.IsLoaded());
        EXPECT_EQ(kvo.FileName(), *c.target ? path(c.target) : "");
        EXPECT_EQ(kvo.SaveTarget().RefusedFile(), *c.refused ? path(c.refused) : "");
        EXPECT_EQ(kvo.SaveTarget().State(), c.state);
        // Captions starting with 'N' are the literal new-file text; any other caption is the full
        // path of a file.
        EXPECT_EQ(view.caption, std::string("KVO [") + (*c.caption == 'N' ? c.caption : path(c.caption)) + "]");

        // Snapshot of all three files, taken to prove the save touches at most the target.
        std::map<std::string, std::string> before;
        for (const char* name : {"KVO042.txt", "KVO001.txt", "B001.txt"})
            before[name] = FileBytes(folder / name);
        // The appear rows put a file at the target after the read, so the save first asks whether
        // to replace it. Answering No leaves "kopia" in place.
        if (*c.answer)
            view.dialogs.ExpectMessage("Uwaga", *c.answer == 'Y' ? TMsgResult::Yes : TMsgResult::No,
                                       "Plik " + path(c.target) + " już istnieje. Zastąpić go?");
        // A save happens only when there is a target and the save state allows writing it. A
        // successful save moves the state to Saved.
        if (!kvo.FileName().empty() && kvo.SaveTarget().MayWriteTarget()) {
            EXPECT_TRUE(kvo.SaveToFile(kvo.FileName(), err)) << err;
            EXPECT_EQ(kvo.SaveTarget().State(), Saved);
        }
        EXPECT_TRUE(view.dialogs.Done());
        for (const auto& [name, bytes] : before) {
            SCOPED_TRACE(name);
            if (name == c.target && *c.header) {
                // A written file starts with the 7-character header and CRLF, nine bytes in all,
                // e.g. "KVO 001\r\n".
                EXPECT_EQ(FileBytes(folder / name).substr(0, 9), std::string(c.header) + "\r\n");
            } else {
                EXPECT_TRUE(FileBytes(folder / name) == bytes) << "written over";
            }
        }
        EXPECT_TRUE(view.unknown.empty());
    }
}

// The box keeps its text; the log names the port and the system's reason.
TEST(KvoPortFailure, LogsThePortAndTheSystemsReason)
{
    FakeKvoView view;
    // A real TMdb link on a device path that does not exist. The connect fails with the fixed box
    // text, and the log line carries the path and the system's error text for a missing file.
    TKvo kvo(view, std::make_unique<TKvoLink>(std::make_unique<TMdb>(), ""));
    view["PortPC_COM"].text = "/dev/kvo-no-such-port";
    std::string err;
    std::int32_t serial = 0;
    EXPECT_FALSE(kvo.Connect(err, serial, true));
    EXPECT_EQ(err, "Nieudana próba otwarcia portu szeregowego");
    EXPECT_TRUE(view.Logged("/dev/kvo-no-such-port: No such file or directory"));
}

}  // namespace
