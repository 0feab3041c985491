// Connecting and reading the settings, on the headless view with the in-process simulator.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "model/KvoLink.h"
#include "device/MdbComp.h"
#include "platform/Cp1250.h"
#include "platform/Stream.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/SettingsFixtures.h"

namespace {

using Requests = std::vector<std::string>;

class KvoConnection : public ModelFixture<> {
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        UseSimPort();
    }
    std::string WriteSettings(const std::string& name, const std::string& utf8)
    {
        const auto path = folder / name;
        std::ofstream(path, std::ios::binary) << platform::Utf8ToCp1250(utf8);
        return path.string();
    }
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
    EXPECT_EQ(kvo.FileName, path);
    EXPECT_EQ(kvo.Version, 3);
    EXPECT_TRUE(view.pollTimer);
    EXPECT_TRUE(Logged("Połączono"));
    EXPECT_EQ(Traffic(), (Requests{"3 801 120"}));
    EXPECT_EQ(view["EditRokProd"].text, "2026");
}

TEST_F(KvoConnection, NoYearBesideAnotherControllersFile)
{
    ASSERT_TRUE(kvo.LoadFromFile(WriteSettings("KVO005.txt", VersionSettingsFile(3)), err)) << err;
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
    text.replace(text.find("Zezwolenia:"), 11, "Zezwolenia :");
    const std::string refused = WriteSettings("KVO001.txt", text);
    const std::string bytes = platform::Utf8ToCp1250(text);
    view.dialogs.ExpectMessage("Błąd", TMsgResult::Ok,
                               "błąd " + refused + ": linia 33 nie jest odczytana jako nagłówek sekcji (nagłówek "
                               "sekcji stoi sam w swojej linii, dokładnie \"Zezwolenia:\")");
    ASSERT_TRUE(Connect()) << err;
    EXPECT_TRUE(kvo.IsLoaded());
    EXPECT_EQ(kvo.FileName, before);
    EXPECT_EQ(kvo.SerialNumber, 5);
    EXPECT_EQ(kvo.Version, 3);
    EXPECT_EQ(view["CheckBox801"].text, "Załącz SZR");

    view.controls["memoComment"];
    ASSERT_TRUE(kvo.SaveToFile(kvo.FileName, err)) << err;
    std::string saved;
    ASSERT_TRUE(platform::ReadWholeFile(refused, saved));
    EXPECT_EQ(saved, bytes);
}

TEST_F(KvoConnection, SeveralFilesAreChosenOrTheChoiceCancelled)
{
    WriteSettings("KVO001.txt", VersionSettingsFile(1));
    const std::string chosen = WriteSettings("B001.txt", VersionSettingsFile(2));
    view.chooseFile = chosen;
    ASSERT_TRUE(Connect()) << err;
    EXPECT_EQ(view.offeredFiles.size(), 2u);
    EXPECT_EQ(kvo.FileName, chosen);
    EXPECT_EQ(kvo.Version, 2);

    kvo.CloseConnection();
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
    EXPECT_EQ(Traffic(), (Requests{"3 801 120", "3 801 120", "3 1285 1", "3 1286 1", "3 1294 1"}));
    EXPECT_EQ(view.grid[1][1], "250");
    EXPECT_EQ(view.grid[6][1], "25");
    EXPECT_TRUE(view["CheckBox910"].checked);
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
        const bool blockRead = c.reg != 801;
        EXPECT_EQ(view["CheckBox910"].checked, blockRead);
        EXPECT_EQ(kvo.SettingsRegister(901), blockRead ? 25 : 0);
        EXPECT_EQ(view.grid[1][1], blockRead ? "250" : "");
        EXPECT_EQ(view.status[1], blockRead ? "Odczytano nastawy bez portu 2" : "Błąd odczytu");
        EXPECT_EQ(Logged("Błąd, nastaw nie odczytano"), !blockRead);
        EXPECT_FALSE(Logged("Odczyt nastaw: OK"));
    }
    sim.SetObserver(nullptr);
}

// The settings file that the README's recipe puts next to the program.
TEST_F(KvoConnection, TheSimulatorsExampleFileLoads)
{
    std::filesystem::copy_file(KVO_SIM_SETTINGS, folder / "KVO001.txt");
    ASSERT_TRUE(Connect()) << err;
    EXPECT_TRUE(kvo.IsLoaded());
    EXPECT_EQ(kvo.Version, 3);
    EXPECT_TRUE(kvo.SectionsInFile[secTest]);
    EXPECT_TRUE(Logged("odczytano nastawy z pliku: " + (folder / "KVO001.txt").string()));
}

// The box keeps its text; the log names the port and the system's reason.
TEST(KvoPortFailure, LogsThePortAndTheSystemsReason)
{
    FakeKvoView view;
    TKvo kvo(view, std::make_unique<TKvoLink>(std::make_unique<TMdb>(), ""));
    view["PortPC_COM"].text = "/dev/kvo-no-such-port";
    std::string err;
    std::int32_t serial = 0;
    EXPECT_FALSE(kvo.Connect(err, serial, true));
    EXPECT_EQ(err, "Nieudana próba otwarcia portu szeregowego");
    EXPECT_TRUE(view.Logged("/dev/kvo-no-such-port: No such file or directory"));
}

}  // namespace
