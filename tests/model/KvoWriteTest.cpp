// Writing the settings to the controller, on the headless view with the in-process simulator.
#include <algorithm>
#include <fstream>
#include <functional>

#include "platform/Cp1250.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/SettingsFixtures.h"

// Tests writing the settings to the controller through kvo.WriteSettingsToDevice and
// kvo.WritePort2Settings, against the simulator sim and the headless view. The KvoWrite fixture
// fills the view's port and caption fields. Load then writes a settings file for a serial number,
// connects, and copies what the tabs show into the simulator's registers, so each test starts from
// a controller that agrees with the tabs. Tests edit the grid, checkboxes or port 2 fields, inject
// faults with sim.AddFault or FaultAfter, and check the requests, error text, status line, log
// tail, beeps and kvo.WriteOutcome. PrintTo lets Google Test print TDiffObj rows when a comparison
// of change lists fails.
void PrintTo(const TDiffObj& row, std::ostream* os)
{
    *os << "{" << row.Name << ", " << row.DeviceValue << ", " << row.NewValue << "}";
}

namespace {

using Lines = std::vector<std::string>;

// What the log adds to the error, by what the controller was left with.
std::string LogSuffix(TSettingsWriteOutcome outcome)
{
    // Picks the text appended after a semicolon to the error's log line; NotStored and any value
    // not listed fall to the default text.
    switch (outcome) {
    case TSettingsWriteOutcome::PartlyStored: return ";Nastawy zostały zapisane do KVO tylko częściowo";
    case TSettingsWriteOutcome::Unknown: return ";Nie wiadomo, czy nastawy zostały zapisane do KVO";
    default: return ";Nastawy nie zostały zapisane do KVO";
    }
}

// Detail line that closes the list when the commit was sent and confirmed; the read-back tables
// expect it after the read-back summary.
const std::string kCommitted = "Polecenie zatwierdzenia nastaw zostało wysłane i KVO je potwierdziło.";
const std::string kPort2Rate = "Port szeregowy 2, Bity na sekundę";
const std::string kPort2Parity = "Port szeregowy 2, Parzystość";
const std::string kPort2Address = "Port szeregowy 2, Adres urządzenia";
// The three port 2 names joined with "; ", as the detail lines list them when all three were
// written.
const std::string kPort2All = kPort2Rate + "; " + kPort2Parity + "; " + kPort2Address;

// A file of device version 0: operating times only.
std::string TimesOnlyFile()
{
    // A single setting row and CRLF line ends; WithoutTheCurrentBlockEveryRegisterIsWritten
    // asserts that loading it gives Version 0.
    return "KVO 001\r\n\r\nKomentarz:\r\nx\r\n-----\r\nNastawy:\r\n\r\n 1 nst_trSZR  10  ms\r\n";
}

// The members view, sim, kvo and err, the folder and the helpers Traffic and Logged are used from
// ModelFixture; a test runs Load, then its edits, then an optional fault, then the call under
// test.
class KvoWrite : public ModelFixture<> {
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        // Port 1 settings and captions the model reads from the view; the verification log lines
        // quote the tab captions, and the lbPort2 labels build names such as kPort2Rate.
        const std::pair<const char*, const char*> texts[] = {
            {"PortPC_COM", "/dev/sim0"},   {"PortPC_rate", "19200"},
            {"PortPC_parity", "Brak"},     {"PortPC_StopBits", "1"},
            {"PortPC_Adr", "1"},           {"tsCzasy", "Czasy działania"},
            {"tsPrgDzialania", "Programowanie dzałania"}, {"TsPorty", "Porty KVO"},
            {"lbPort2_bps", "Bity na sekundę"}, {"lbPort2_par", "Parzystość"},
            {"lbPort2_adr", "Adres urządzenia"}};
        for (const auto& [name, text] : texts)
            view[name].text = text;
    }

    // Connects to a controller of that serial number, which loads the file, and makes the
    // controller hold what the tabs show; the requests so far are forgotten.
    void Load(const std::string& utf8, std::int32_t serial = 1)
    {
        // Register 898 holds the serial the connect reads; the file name built below carries the
        // same serial, so the connect finds that file.
        sim.Set(898, static_cast<std::uint16_t>(serial));
        // Binary mode and CP1250 encoding keep the CRLF line ends and the Polish letters exactly
        // as the model expects to read them.
        std::ofstream(folder / ("KVO" + FormatSerial(serial) + ".txt"), std::ios::binary)
            << platform::Utf8ToCp1250(utf8);
        std::int32_t read = 0;
        ASSERT_TRUE(kvo.Connect(err, read, true)) << err;
        ASSERT_TRUE(kvo.IsLoaded());
        // An empty cell fails TimesFromGrid, as BadValueInTheGridStopsBeforeTheList shows, so rows
        // the file left blank get 0 here.
        for (int row = 1; row <= 20; ++row)
            if (view.grid[row][1].empty())
                view.grid[row][1] = "0";
        // Reads the tabs into kvo's settings, so that SettingsRegister below returns what the tabs
        // show.
        ASSERT_TRUE(kvo.TimesFromGrid(err) && kvo.PermissionsFromCheckBoxes(err)) << err;
        // Copies only 801..807 and 901..920; 808..900 are skipped, which leaves the serial at 898
        // and the commit register 900 untouched.
        for (int reg = 801; reg <= 920; ++reg)
            if (reg <= 807 || reg >= 901)
                sim.Set(static_cast<std::uint16_t>(reg), kvo.SettingsRegister(reg));
        // Only Version 3 gets its port 2 rate, parity and address mirrored into 1285, 1286 and
        // 1294, the registers the write reads as the controller's current port 2 values.
        if (kvo.Version == 3) {
            ASSERT_TRUE(kvo.GetPort2Settings(err)) << err;
            sim.Set(1285, kvo.Port2Conf.BaudCode);
            sim.Set(1286, kvo.Port2Conf.ParityCode);
            sim.Set(1294, kvo.Port2Conf.Address);
        }
        // Forgetting the connect's requests and log lines lets tests compare Writes, Traffic and
        // view.log against the write alone.
        sim.ClearLog();
        view.log.clear();
    }
    // Pads to three digits: serial 12 gives "012", so the file is KVO012.txt; for 1234 the min
    // caps the size at 3 and no zeros are added.
    static std::string FormatSerial(std::int32_t serial)
    {
        std::string text = std::to_string(serial);
        return std::string(3 - std::min<std::size_t>(3, text.size()), '0') + text;
    }
    // The writes as "register value".
    Lines Writes() const
    {
        // Keeps function 6 requests in the order sent; a write sent twice, as after a silent
        // answer, appears twice.
        Lines writes;
        for (const SimRequest& r : sim.Log())
            if (r.function == 6)
                writes.push_back(std::to_string(r.reg) + " " + std::to_string(r.value));
        return writes;
    }
    // Rule holds from the request after Skip of its kind went through.
    void FaultAfter(const SimFaultRule& rule, int skip)
    {
        // With no skip the rule applies from the first matching request.
        if (skip == 0) {
            sim.AddFault(rule);
            return;
        }
        // The observer counts matching requests down: with skip 2 the first match leaves 1 and the
        // second compares equal to 1 and adds the rule. After that the count is below 1, so the
        // rule is added only once.
        faultSkip = skip;
        // The simulator calls a copy of the observer, so the count lives in the fixture.
        sim.SetObserver([this, rule](const SimRequest& r) {
            if (r.function == rule.function && r.reg == rule.reg && faultSkip-- == 1)
                sim.AddFault(rule);
        });
    }
    int faultSkip = 0;

    // One case of a table: the controller of serial 12 holds the file's settings as Edit(false)
    // shows them, the tabs then show Edit(true), and Rule comes after Skip requests.
    void LoadEdited(const std::function<void(bool)>& edit, const SimFaultRule& rule, int skip)
    {
        // Each table case reuses the same fixture, so faults, the observer and beeps from the
        // previous case are cleared; ExpectFailed wants exactly one beep.
        sim.ClearFaults();
        sim.SetObserver(nullptr);
        view.dialogs.beeps = 0;
        // edit(false) runs before Load so the controller is given the unedited values; edit(true)
        // afterwards makes only the edited fields differ.
        edit(false);
        Load(GoldenSettingsFile(), 12);
        edit(true);
        FaultAfter(rule, skip);
    }

    // A road that failed after the checks: nothing committed, the error logged, a beep. A
    // failure after the first write also says, in lines of their own, what the controller was
    // left with. The log ends with the error and the outcome, then those lines.
    void ExpectFailed(const std::string& error, const std::string& status = "",
                      const Lines& details = {}, int commits = 0,
                      TSettingsWriteOutcome outcome = TSettingsWriteOutcome::NotStored)
    {
        // Example: error E with details D1 and D2 expects err "E\r\nD1\r\nD2", and a log ending in
        // E plus LogSuffix(outcome), followed by D1 and D2 as lines of their own.
        std::string shown = error;
        Lines tail = {error + LogSuffix(outcome)};
        for (const std::string& detail : details) {
            shown += "\r\n" + detail;
            tail.push_back(detail);
        }
        EXPECT_EQ(err, shown);
        EXPECT_EQ(sim.Commits(), commits);
        EXPECT_EQ(view.status[1], status);
        EXPECT_EQ(kvo.WriteOutcome, outcome);
        // The ASSERT keeps the iterator arithmetic below from reaching before the log's start.
        ASSERT_GE(view.log.size(), tail.size());
        EXPECT_EQ(Lines(view.log.end() - static_cast<std::ptrdiff_t>(tail.size()), view.log.end()), tail);
        EXPECT_FALSE(Logged("Pomyślnie zapisano nastawy do KVO"));
        // Port 2 is said to be written only by a read-back after a confirmed commit.
        EXPECT_FALSE(Logged("Zapisano nastawy portu 2"));
        EXPECT_EQ(view.dialogs.beeps, 1);
    }
};

TEST_F(KvoWrite, Version3WritesTheChangedWordsPort2AndTheCommit)
{
    Load(GoldenSettingsFile(), 12);
    // Rows 3 and 6 and two checkboxes change, and the port 2 address goes from 12 to 13; rate and
    // parity are rewritten with the values the controller already holds.
    view.grid[3][1] = "40";
    view.grid[6][1] = "61";
    view["CheckBox801"].checked = false;
    view["CheckBox805"].checked = true;  // hidden: the file does not name it
    view["Port2_adr"].text = "13";
    const std::uint16_t port2Rate = sim.Get(1285);
    const std::uint16_t port2Parity = sim.Get(1286);

    ASSERT_TRUE(kvo.WriteSettingsToDevice(err)) << err;
    EXPECT_EQ(view.changesShown, 1);
    EXPECT_EQ(view.changes, (std::vector<TDiffObj>{{"czas3", "30", "40"},
                                                   {"czas6", "60", "61"},
                                                   {"Załącz SZR", "zał", "wył"},
                                                   {"Zezwolenie 805", "wył", "zał"},
                                                   {"Port szeregowy 2, Adres urządzenia", "12", "13"}}));
    // Two reads of the 120-word block at 801, then the port 2 reads, then only the changed words:
    // row 3's 40 goes out as 4, row 6's 61 as 61, then the permission word. Next comes a fresh
    // read of 1294, the three port 2 writes, the commit at 900, and the read-back of the block and
    // of port 2.
    EXPECT_EQ(Traffic(), (Lines{"3 801 120", "3 801 120", "3 1285 1", "3 1286 1", "3 1294 1",
                                 "6 903 4", "6 906 61", "6 801 16", "3 1294 1",
                                 "6 891 " + std::to_string(port2Rate),
                                 "6 892 " + std::to_string(port2Parity), "6 1274 13", "6 900 1",
                                 "3 801 120", "3 1285 1", "3 1286 1", "3 1294 1"}));
    EXPECT_EQ(sim.Commits(), 1);
    EXPECT_EQ(sim.Get(1294), 13);
    EXPECT_EQ(view.status[1], "Zapisano nastawy");
    EXPECT_EQ(view.log, (Lines{"Zapis nastaw do KVO: ",
                               "Weryfikacja ustawień \"Czasy działania\": OK",
                               "Weryfikacja ustawień \"Programowanie dzałania\": OK",
                               "Weryfikacja ustawień \"Porty KVO\": OK",
                               "Zapis nastaw \"Czasy działania\"",
                               "Zapisano nastawy \"Czasy działania\"",
                               "Zapis nastaw \"Programowanie działania\"",
                               "Zapisano nastawy \"Programowanie działania\"",
                               "Zapisano nastawy portu 2",
                               "Pomyślnie zapisano nastawy do KVO"}));
    EXPECT_EQ(view.dialogs.beeps, 0);
    EXPECT_EQ(kvo.WriteOutcome, TSettingsWriteOutcome::Stored);
}

TEST_F(KvoWrite, NothingChangedStillCommits)
{
    // After Load the controller already holds what the tabs show, so the list is empty and the
    // only write is the commit 900 1.
    Load(VersionSettingsFile(1));
    ASSERT_TRUE(kvo.WriteSettingsToDevice(err)) << err;
    EXPECT_EQ(view.changesShown, 1);
    EXPECT_TRUE(view.changes.empty());
    EXPECT_EQ(Writes(), (Lines{"900 1"}));
    EXPECT_EQ(sim.Commits(), 1);
}

TEST_F(KvoWrite, NeitherFileNorConsentNorOperatorLevelWritesAnything)
{
    // No Load yet, so there is no file: the call fails before any request.
    EXPECT_FALSE(kvo.WriteSettingsToDevice(err));
    EXPECT_EQ(err, "Błąd: nie otwarto pliku nastaw. Najpierw otwórz właściwy plik nastaw");
    EXPECT_TRUE(sim.Log().empty());

    // A file of serial 12 against the controller of serial 13: the question names both.
    Load(GoldenSettingsFile(), 12);
    // The file is for serial 12, but the controller's serial register now reads 13, so the check
    // finds the mismatch.
    sim.Set(898, 13);
    view.dialogs.ExpectMessage("Uwaga!!!", TMsgResult::No,
                               "Nr fabryczny w pliku nastaw (12) nie zgadza się z numerem "
                               "fabrycznym automatu (13)\r\nCzy na pewno chcesz przesłać nastawy "
                               "z automatu o innym numerze fabrycznym ?");
    // Answering No ends the call with no error and no beep; the only request is the block read
    // made before the question.
    EXPECT_FALSE(kvo.WriteSettingsToDevice(err));
    EXPECT_EQ(err, "");
    EXPECT_EQ(Traffic(), (Lines{"3 801 120"}));
    EXPECT_EQ(view.dialogs.beeps, 0);

    // Answering Yes goes on with the write, and the model keeps the file's serial 12.
    view.dialogs.ExpectMessage("Uwaga!!!", TMsgResult::Yes);
    EXPECT_TRUE(kvo.WriteSettingsToDevice(err)) << err;
    EXPECT_EQ(kvo.SerialNumber, 12);
    EXPECT_EQ(sim.Commits(), 1);
}

TEST_F(KvoWrite, CancelledListWritesNothing)
{
    Load(VersionSettingsFile(3));
    // The change makes the list non-empty; saveChanges false makes the view decline the list, so
    // nothing is written.
    view.grid[1][1] = "500";
    view.saveChanges = false;
    EXPECT_FALSE(kvo.WriteSettingsToDevice(err));
    EXPECT_TRUE(Writes().empty());
    ExpectFailed("Anulowano polecenie zapisu");
    EXPECT_TRUE(Logged("Anulowano polecenie zapisu"));
}

TEST_F(KvoWrite, BadValueInTheGridStopsBeforeTheList)
{
    Load(VersionSettingsFile(3));
    // The empty cell fails the first tab's check, so the second tab is never checked, no change
    // list is shown, and only the block read went out.
    view.grid[4][1] = "";
    EXPECT_FALSE(kvo.WriteSettingsToDevice(err));
    EXPECT_EQ(view.changesShown, 0);
    EXPECT_EQ(Traffic(), (Lines{"3 801 120"}));
    EXPECT_TRUE(Logged("Weryfikacja ustawień \"Czasy działania\": Błąd"));
    EXPECT_FALSE(Logged("Weryfikacja ustawień \"Programowanie dzałania\": OK"));
    ExpectFailed("Błędna nastawa w zakładce \"Czasy działania\"; nastawa nr 4:  ('' nie jest "
                 "poprawną liczbą całkowitą)");
}

TEST_F(KvoWrite, FailedWriteStopsEverythingAfterIt)
{
    Load(VersionSettingsFile(3));
    // Every row set to 100 goes out as 10, and the rows differ from the file's values, so the
    // times are written one by one from 901.
    for (int row = 1; row <= 20; ++row)
        view.grid[row][1] = "100";
    view["CheckBox802"].checked = true;
    // 905 gets no answer: it is sent twice, nothing after it is written, and the details name
    // 901..904 as written, 905 as unconfirmed and the commit as not sent.
    sim.AddFault({6, 905, SimFault::Silence});
    EXPECT_FALSE(kvo.WriteSettingsToDevice(err));
    EXPECT_EQ(Writes(), (Lines{"901 10", "902 10", "903 10", "904 10", "905 10", "905 10"}));
    // The write confirmed before the fault stays in the controller.
    EXPECT_EQ(sim.Get(904), 10);
    ExpectFailed("Błąd w trakcie zapisu nastaw \"Czasy działania\"", "Błąd zapisu nastaw",
                 {"Zapisano do KVO przed błędem: nst_trSZR; nastawa nr 2; nastawa nr 3; nastawa nr 4.",
                  "KVO nie potwierdziło zapisu: nastawa nr 5.",
                  "Polecenie zatwierdzenia nastaw nie zostało wysłane."});
    EXPECT_FALSE(Logged("Zapisano nastawy \"Czasy działania\""));
}

// Each failure of a read or a write that the road needs ends it without the commit; one after
// the first write also names the settings written before it and the one not confirmed. Port 2
// takes its values without the commit: once it was written, or may have been, the settings
// count as partly stored or not known, and those left uncommitted are named as not stored.
TEST_F(KvoWrite, FailuresOfTheControllerEndTheRoadWithAnError)
{
    // commitNotSent closes any failure before the commit; uncommitted lists the three edited
    // settings once port 2 was, or may have been, written.
    const std::string commitNotSent = "Polecenie zatwierdzenia nastaw nie zostało wysłane.";
    const std::string uncommitted = "Bez zatwierdzenia KVO nie zapisało nastaw: nst_trSZR; czas8; nast_SZR2.";
    const auto partly = TSettingsWriteOutcome::PartlyStored;
    const auto unknown = TSettingsWriteOutcome::Unknown;
    struct Case {
        const char* what;
        SimFaultRule rule;
        int skip;  // requests of the rule's kind that go through first
        Lines writes;
        std::string error;
        std::string status;
        Lines details;
        TSettingsWriteOutcome outcome = TSettingsWriteOutcome::NotStored;
    };
    // The edits write 901 50, 908 81 and 801 3 in that order, then 891, 892 and 1274 for port 2,
    // then the commit at 900. Each case faults one step and expects the writes up to it, with a
    // silent or bad-CRC write appearing twice.
    const Case cases[] = {
        {"current block", {3, 801, SimFault::Silence}, 1, {}, "Nie udało się odczytać aktualnych nastaw", "", {}},
        {"port 2 rate", {3, 1285, SimFault::Exception}, 0, {},
         "Port szeregowy 2, błąd odczytu aktualnej nastawy Bity na sekundę", "", {}},
        {"first time", {6, 901, SimFault::Exception}, 0, {"901 50"},
         "Błąd w trakcie zapisu nastaw \"Czasy działania\"", "Błąd zapisu nastaw",
         {"Przed błędem nie zapisano do KVO żadnej nastawy.", "KVO nie potwierdziło zapisu: nst_trSZR.",
          commitNotSent}},
        {"later time", {6, 908, SimFault::Silence}, 0, {"901 50", "908 81", "908 81"},
         "Błąd w trakcie zapisu nastaw \"Czasy działania\"", "Błąd zapisu nastaw",
         {"Zapisano do KVO przed błędem: nst_trSZR.", "KVO nie potwierdziło zapisu: czas8.", commitNotSent}},
        {"permissions", {6, 801, SimFault::Exception}, 0, {"901 50", "908 81", "801 3"},
         "Błąd w trakcie zapisu nastaw \"Programowanie działania\"", "Błąd zapisu nastaw",
         {"Zapisano do KVO przed błędem: nst_trSZR; czas8.", "KVO nie potwierdziło zapisu: nast_SZR2.",
          commitNotSent}},
        {"port 2 presence", {3, 1294, SimFault::Silence}, 1, {"901 50", "908 81", "801 3"},
         "Brak komunikacji z urządzeniem", "",
         {"Zapisano do KVO przed błędem: nst_trSZR; czas8; nast_SZR2.", commitNotSent}},
        {"port 2 rate refused", {6, 891, SimFault::Exception}, 0, {"901 50", "908 81", "801 3", "891 4"},
         "Błąd zapisu parametrów portu szeregowego 2", "",
         {"Zapisano do KVO przed błędem: nst_trSZR; czas8; nast_SZR2.",
          "KVO nie potwierdziło zapisu: " + kPort2Rate + ".", commitNotSent}},
        {"port 2 parity refused", {6, 892, SimFault::Exception}, 0,
         {"901 50", "908 81", "801 3", "891 4", "892 1"},
         "Błąd zapisu parametrów portu szeregowego 2", "Nastawy zapisane częściowo",
         {"Zapisano do KVO przed błędem: nst_trSZR; czas8; nast_SZR2; " + kPort2Rate + ".",
          "KVO nie potwierdziło zapisu: " + kPort2Parity + ".", commitNotSent, uncommitted},
         partly},
        {"port 2 rate unanswered", {6, 891, SimFault::Silence}, 0,
         {"901 50", "908 81", "801 3", "891 4", "891 4"},
         "Brak odpowiedzi na zapis parametrów portu szeregowego 2: nie wiadomo, czy KVO zapisało " + kPort2Rate,
         " Nie wiadomo, czy zapisano nastawy portu 2",
         {"Zapisano do KVO przed błędem: nst_trSZR; czas8; nast_SZR2.",
          "KVO nie potwierdziło zapisu: " + kPort2Rate + ".", commitNotSent, uncommitted},
         unknown},
        {"port 2 parity unanswered", {6, 892, SimFault::Silence}, 0,
         {"901 50", "908 81", "801 3", "891 4", "892 1", "892 1"},
         "Brak odpowiedzi na zapis parametrów portu szeregowego 2: nie wiadomo, czy KVO zapisało " +
             kPort2Parity,
         " Nie wiadomo, czy zapisano nastawy portu 2",
         {"Zapisano do KVO przed błędem: nst_trSZR; czas8; nast_SZR2; " + kPort2Rate + ".",
          "KVO nie potwierdziło zapisu: " + kPort2Parity + ".", commitNotSent, uncommitted},
         unknown},
        {"port 2 address answered with a bad CRC", {6, 1274, SimFault::BadCrc}, 0,
         {"901 50", "908 81", "801 3", "891 4", "892 1", "1274 12", "1274 12"},
         "Brak odpowiedzi na zapis parametrów portu szeregowego 2: nie wiadomo, czy KVO zapisało " +
             kPort2Address,
         " Nie wiadomo, czy zapisano nastawy portu 2",
         {"Zapisano do KVO przed błędem: nst_trSZR; czas8; nast_SZR2; " + kPort2Rate + "; " + kPort2Parity + ".",
          "KVO nie potwierdziło zapisu: " + kPort2Address + ".", commitNotSent, uncommitted},
         unknown},
        {"commit refused", {6, 900, SimFault::Exception}, 0,
         {"901 50", "908 81", "801 3", "891 4", "892 1", "1274 12", "900 1"},
         "Błąd zapisu polecenia zatwierdzenia nastaw", "Nastawy zapisane częściowo",
         {"Zapisano do KVO przed błędem: nst_trSZR; czas8; nast_SZR2; " + kPort2All + ".",
          "KVO odrzuciło polecenie zatwierdzenia nastaw.", uncommitted},
         partly},
    };
    // Unedited 250, 80 and checkbox off are loaded into the controller; edited, 500 goes out as 50
    // and 81 as 81, and the checkbox change writes 3 to 801.
    const auto edit = [this](bool edited) {
        view.grid[1][1] = edited ? "500" : "250";
        view.grid[8][1] = edited ? "81" : "80";
        view["CheckBox802"].checked = edited;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Skip 1 on the 801 read lets the first block read through and fails the second; skip 1 on
        // 1294 fails the read taken just before the port 2 writes.
        LoadEdited(edit, c.rule, c.skip);
        // For the bad-CRC case the controller's address is set to 7, so it differs from the 12
        // being written.
        if (c.rule.reg == 1274)
            sim.Set(1294, 7);
        EXPECT_FALSE(kvo.WriteSettingsToDevice(err));
        EXPECT_EQ(Writes(), c.writes);
        // No case in this table commits, so the expected commit count is 0.
        ExpectFailed(c.error, c.status, c.details, 0, c.outcome);
    }
    // Drops the last case's observer, which captures this fixture.
    sim.SetObserver(nullptr);
}

// Only port 2 changed, its writes confirmed, and the commit refused: port 2 holds its new
// values, so the settings are partly stored, with nothing left uncommitted to name.
TEST_F(KvoWrite, RefusedCommitAfterOnlyPort2SaysPartlyStored)
{
    Load(GoldenSettingsFile(), 12);
    // Only the port 2 address changes. The commit is refused, yet 1294 shows 13, so the outcome is
    // PartlyStored and no uncommitted line is added.
    view["Port2_adr"].text = "13";
    sim.AddFault({6, 900, SimFault::Exception});
    EXPECT_FALSE(kvo.WriteSettingsToDevice(err));
    EXPECT_EQ(sim.Get(1294), 13);
    ExpectFailed("Błąd zapisu polecenia zatwierdzenia nastaw", "Nastawy zapisane częściowo",
                 {"Zapisano do KVO przed błędem: " + kPort2All + ".", "KVO odrzuciło polecenie zatwierdzenia nastaw."},
                 0, TSettingsWriteOutcome::PartlyStored);
}

// After the commit the settings and port 2 are read back: what the controller did not keep is
// named beside what it holds as written; an answer or a read-back lost after the commit went out
// leaves the outcome unknown.
TEST_F(KvoWrite, SettingsCountAsStoredOnlyWhenReadBack)
{
    // Read-back summary when only 902 was not kept: every other edited setting, then all three
    // port 2 names.
    const std::string heldAllBut902 =
        "Odczyt kontrolny potwierdził zapis nastaw: czas3; Załącz SZR; nast_SZR2; " + kPort2All + ".";
    struct Case {
        const char* what;
        SimFaultRule rule;
        int skip;  // requests of the rule's kind that go through first
        std::uint16_t port2Address;  // what the controller holds before the write
        std::string error;
        std::string status;
        TSettingsWriteOutcome outcome;
        Lines details;
    };
    // Every case gives the same seven writes; the faults come after those writes or at the commit:
    // a write the controller drops (NotStored), a silent commit, or a lost read-back. In the last
    // two cases, skip lets the reads made before the write through.
    const Case cases[] = {
        {"time", {6, 902, SimFault::NotStored}, 0, 12,
         "Odczyt kontrolny po zapisie: KVO nie zapisało nastaw: nst_tgSZR", "Nastawy zapisane częściowo",
         TSettingsWriteOutcome::PartlyStored, {heldAllBut902, kCommitted}},
        {"permission word", {6, 801, SimFault::NotStored}, 0, 12,
         "Odczyt kontrolny po zapisie: KVO nie zapisało nastaw: Załącz SZR; nast_SZR2",
         "Nastawy zapisane częściowo", TSettingsWriteOutcome::PartlyStored,
         {"Odczyt kontrolny potwierdził zapis nastaw: nst_tgSZR; czas3; " + kPort2All + ".", kCommitted}},
        {"port 2 address of another controller", {6, 1274, SimFault::NotStored}, 0, 7,
         "Odczyt kontrolny po zapisie: KVO nie zapisało nastaw: " + kPort2Address,
         "Nastawy zapisane częściowo", TSettingsWriteOutcome::PartlyStored,
         {"Odczyt kontrolny potwierdził zapis nastaw: nst_tgSZR; czas3; Załącz SZR; nast_SZR2; " + kPort2Rate +
              "; " + kPort2Parity + ".",
          kCommitted}},
        {"commit unanswered", {6, 900, SimFault::Silence}, 0, 12,
         "Brak odpowiedzi na polecenie zatwierdzenia nastaw: nie wiadomo, czy KVO je wykonało",
         "Nie wiadomo, czy zapisano nastawy", TSettingsWriteOutcome::Unknown,
         {"KVO potwierdziło zapis: nst_tgSZR; czas3; Załącz SZR; nast_SZR2; " + kPort2All + "."}},
        {"read-back", {3, 801, SimFault::Silence}, 2, 12,
         "Nie udało się odczytać nastaw po zapisie: nie wiadomo, czy KVO je zapisało",
         "Nie wiadomo, czy zapisano nastawy", TSettingsWriteOutcome::Unknown,
         {"KVO potwierdziło zapis: nst_tgSZR; czas3; Załącz SZR; nast_SZR2; " + kPort2All + ".",
          kCommitted}},
        {"port 2 read-back", {3, 1286, SimFault::Silence}, 1, 12,
         "Nie udało się odczytać parametrów portu szeregowego 2 po zapisie: nie wiadomo, czy KVO je "
         "zapisało",
         "Nie wiadomo, czy zapisano nastawy", TSettingsWriteOutcome::Unknown,
         {"Odczyt kontrolny potwierdził zapis nastaw: nst_tgSZR; czas3; Załącz SZR; nast_SZR2; " + kPort2Rate + ".",
          kCommitted}},
    };
    // Row 2 goes from 100 to 200, sent as 20 to 902; row 3 goes from 30 to 40, sent as 4 to 903;
    // swapping checkboxes 801 and 802 writes 2 to 801.
    const auto edit = [this](bool edited) {
        view.grid[2][1] = edited ? "200" : "100";
        view.grid[3][1] = edited ? "40" : "30";
        view["CheckBox801"].checked = !edited;
        view["CheckBox802"].checked = edited;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadEdited(edit, c.rule, c.skip);
        // With 7 in the controller, writing 12 is a change the NotStored fault on 1274 can drop.
        sim.Set(1294, c.port2Address);
        // Commits are counted from here because earlier cases committed on the same simulator.
        const int commits = sim.Commits();
        EXPECT_FALSE(kvo.WriteSettingsToDevice(err));
        Lines writes = {"902 20", "903 4", "801 2", "891 4", "892 1", "1274 12", "900 1"};
        // A silent commit is sent a second time, and the simulator then counts no commit for the
        // case.
        if (c.rule.reg == 900)
            writes.push_back("900 1");
        EXPECT_EQ(Writes(), writes);
        ExpectFailed(c.error, c.status, c.details, commits + (c.rule.reg == 900 ? 0 : 1), c.outcome);
    }
    sim.SetObserver(nullptr);
}

// A commit after which the controller holds none of the settings written says they were not
// saved, and that the commit went through.
TEST_F(KvoWrite, ReadBackWithNothingKeptSaysNotStored)
{
    Load(VersionSettingsFile(1));
    // Version 1 file with row 1 changed; the controller drops the only write. The read-back finds
    // nothing kept, so the outcome is NotStored even though one commit went out.
    view.grid[1][1] = "500";
    sim.AddFault({6, 901, SimFault::NotStored});
    EXPECT_FALSE(kvo.WriteSettingsToDevice(err));
    ExpectFailed("Odczyt kontrolny po zapisie: KVO nie zapisało nastaw: nst_trSZR", "Błąd zapisu nastaw",
                 {kCommitted}, 1, TSettingsWriteOutcome::NotStored);
}

// The port 2 button's write: the read-back decides, and a lost answer is said as not known.
TEST_F(KvoWrite, Port2WriteCountsAsStoredOnlyWhenReadBack)
{
    struct Case {
        const char* what;
        SimFaultRule rule;
        int skip;
        bool result;
        std::string error;
        std::string status;
        TSettingsWriteOutcome outcome;
    };
    // The stored case puts its rule on register 1, which these writes do not use, so nothing
    // fails; the other cases fault one port 2 write or the read of 1285.
    const Case cases[] = {
        {"stored", {6, 1, SimFault::Silence}, 0, true, "", "Zapisano nastawy portu 2", TSettingsWriteOutcome::Stored},
        {"address not stored", {6, 1274, SimFault::NotStored}, 0, false,
         "Odczyt kontrolny po zapisie: KVO nie zapisało nastaw: " + kPort2Address +
             "\r\nOdczyt kontrolny potwierdził zapis nastaw: " + kPort2Rate + "; " + kPort2Parity + ".",
         " Nastawy portu 2 zapisane częściowo", TSettingsWriteOutcome::PartlyStored},
        {"rate refused", {6, 891, SimFault::Exception}, 0, false,
         "Błąd zapisu parametrów portu szeregowego 2", " Błąd zapisu", TSettingsWriteOutcome::NotStored},
        {"parity refused", {6, 892, SimFault::Exception}, 0, false,
         "Błąd zapisu parametrów portu szeregowego 2\r\nZapisano do KVO przed błędem: " + kPort2Rate + ".",
         " Nastawy portu 2 zapisane częściowo", TSettingsWriteOutcome::PartlyStored},
        {"parity unanswered", {6, 892, SimFault::Silence}, 0, false,
         "Brak odpowiedzi na zapis parametrów portu szeregowego 2: nie wiadomo, czy KVO zapisało " +
             kPort2Parity + "\r\nZapisano do KVO przed błędem: " + kPort2Rate + ".",
         " Nie wiadomo, czy zapisano nastawy portu 2", TSettingsWriteOutcome::Unknown},
        {"read-back lost", {3, 1285, SimFault::Silence}, 0, false,
         "Nie udało się odczytać parametrów portu szeregowego 2 po zapisie: nie wiadomo, czy KVO je "
         "zapisało",
         " Nie wiadomo, czy zapisano nastawy portu 2", TSettingsWriteOutcome::Unknown},
    };
    // Loaded once. Each case resets the faults, sets the controller's address to 7 and the field
    // to 12, and rereads port 2, so every case writes a changed address.
    Load(GoldenSettingsFile(), 12);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim.ClearFaults();
        sim.AddFault(c.rule);
        sim.Set(1294, 7);
        view["Port2_adr"].text = "12";
        view.status[1].clear();
        ASSERT_TRUE(kvo.GetPort2Settings(err)) << err;
        err.clear();
        EXPECT_EQ(kvo.WritePort2Settings(err), c.result);
        EXPECT_EQ(err, c.error);
        EXPECT_EQ(view.status[1], c.status);
        EXPECT_EQ(kvo.WriteOutcome, c.outcome);
    }
    // The port 2 button sends no commit in any of the cases.
    EXPECT_EQ(sim.Commits(), 0);
}

TEST_F(KvoWrite, WithoutTheCurrentBlockEveryRegisterIsWritten)
{
    // A Version 0 file gives no current block to compare with, so every time register is written.
    Load(TimesOnlyFile());
    ASSERT_EQ(kvo.Version, 0);
    for (int row = 1; row <= 20; ++row)
        view.grid[row][1] = row == 6 || row == 8 ? "0" : "10";
    // 902 already holds 1, the value row 2 will send, yet it is still written.
    sim.Set(902, 1);
    ASSERT_TRUE(kvo.WriteSettingsToDevice(err)) << err;
    // All 20 rows are listed with niedostępna as the device value; rows 6 and 8 go out as 0, and
    // the others, set to 10, go out as 1.
    EXPECT_EQ(view.changes.size(), 20u);
    EXPECT_EQ(view.changes[0], (TDiffObj{"nst_trSZR", "niedostępna", "10"}));
    EXPECT_EQ(view.changes[5].NewValue, "0");
    Lines expected;
    for (int row = 1; row <= 20; ++row)
        expected.push_back(std::to_string(900 + row) + (row == 6 || row == 8 ? " 0" : " 1"));
    expected.push_back("900 1");
    EXPECT_EQ(Writes(), expected);
    EXPECT_EQ(Traffic().front(), "3 801 120");  // the connect's read only
}

TEST_F(KvoWrite, Version2WritesOnlyThePort2Address)
{
    // With port2_zapis_z_nastawami checked, Version 2 writes only the address at 1274, with no
    // rate or parity. The read-back after the commit covers the block only, and the log says the
    // address was not checked.
    Load(VersionSettingsFile(2));
    view["port2_zapis_z_nastawami"].checked = true;
    view["Port2_adr"].text = "7";
    ASSERT_TRUE(kvo.WriteSettingsToDevice(err)) << err;
    EXPECT_EQ(view.changes,
              (std::vector<TDiffObj>{{"Port szeregowy 2, Adres urządzenia", "niedostępna", "7"}}));
    EXPECT_EQ(Traffic(),
              (Lines{"3 801 120", "3 801 120", "3 1294 1", "6 1274 7", "6 900 1", "3 801 120"}));
    EXPECT_EQ(sim.Get(1294), 7);
    EXPECT_TRUE(Logged("Nie sprawdzono, czy KVO zapisało nastawę " + kPort2Address +
                       ": ta wersja KVO nie pozwala jej odczytać"));
}

TEST_F(KvoWrite, UnknownPort2CodesShowTheirNumber)
{
    Load(GoldenSettingsFile(), 12);
    // After UpdateFeatures, the controller's codes 9 and 7 are listed as Kod=9 and Kod=7.
    sim.Set(1285, 9);
    sim.Set(1286, 7);
    kvo.UpdateFeatures();
    std::vector<TDiffObj> rows;
    ASSERT_TRUE(kvo.ListChangesBeforeWrite(rows, err)) << err;
    EXPECT_EQ(rows.at(0).DeviceValue, "Kod=9");
    EXPECT_EQ(rows.at(1).DeviceValue, "Kod=7");

    // The other way round: the new value is the code 9, listed as kod=9, while the controller's
    // code 5 is listed as 9600.
    kvo.Port2Conf.BaudCode = 9;
    sim.Set(1285, 5);
    ASSERT_TRUE(kvo.ListChangesBeforeWrite(rows, err)) << err;
    EXPECT_EQ(rows.at(0), (TDiffObj{"Port szeregowy 2, Bity na sekundę", "9600", "kod=9"}));
}

}  // namespace
