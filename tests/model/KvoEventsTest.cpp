// The event register on the headless view: the read from the simulator, browsing, the report
// and the event file.
#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "model/ControlNames.h"
#include "platform/Cp1250.h"
#include "platform/Stream.h"
#include "platform/StringList.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/SettingsFixtures.h"
#include "tests/support/FileBytes.h"

namespace fs = std::filesystem;

namespace {

using Requests = std::vector<std::string>;

// Packs a two-digit decimal into one BCD byte, with the tens in the high nibble and the units in
// the low one. For example, Bcd(26) gives 2*16+6 = 0x26. The tens nibble only holds a digit while
// n stays within 0..99.
std::uint16_t Bcd(int n)
{
    return static_cast<std::uint16_t>(n / 10 * 16 + n % 10);
}

// 40 records with valid BCD dates and words of every size.
TEventRegister KnownRegister()
{
    // Value-initialised, so every word of every record starts at zero before the loop fills it.
    TEventRegister events{};
    for (int i = 0; i < EventCount; ++i) {
        TEventRecord& r = events[i];
        // Word 0 holds the year in the low byte and the month 1..12 in the high byte. Record 0
        // gets 0x26 | 0x01<<8 = 0x0126, which the view shows as "26-01-01".
        r[0] = static_cast<std::uint16_t>(Bcd(26) | Bcd(i % 12 + 1) << 8);
        // Word 1 holds the day 1..28 in the low byte and the hour 0..23 in the high byte.
        r[1] = static_cast<std::uint16_t>(Bcd(i % 28 + 1) | Bcd(i % 24) << 8);
        // Both bytes stay within 0..59 because i only runs to 39. Record 0 gets 0x00 low and 0x59
        // high, which the golden row shows as "00:59".
        r[2] = static_cast<std::uint16_t>(Bcd(i) | Bcd(59 - i) << 8);
        // Words from 3 on take values spread over the whole 16-bit range, so the file must write
        // words of every width.
        for (int w = 3; w < EventWords; ++w)
            r[w] = static_cast<std::uint16_t>((i * 1009 + w * 7919) % 65536);
    }
    // Words 3 to 6 hold the 64 cause bits, 16 to a word. Clearing them leaves record 7 with no
    // cause at all.
    events[7][3] = 0;
    events[7][4] = 0;
    events[7][5] = 0;
    events[7][6] = 0;
    // The largest 16-bit value, the widest word the file format must carry.
    events[8][16] = 65535;
    return events;
}

// Every test starts with the simulator holding the known register and a fixed clock, and with no
// settings file in the folder.
class KvoEvents : public ModelFixture<> {
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        UseSimPort();
        const TEventRegister known = KnownRegister();
        // Record i starts at 1321 + i*EventWords, so the records lie back to back. The six reads
        // in the first test (5*125 + 55 = 680 words, ending at 2001) cover exactly this span.
        for (int i = 0; i < EventCount; ++i)
            sim.SetBlock(static_cast<std::uint16_t>(1321 + i * EventWords), known[i]);
        // The clock uses the records' layout. 0x1226 gives year 26 and month 12, 0x1012 gives day
        // 12 and hour 10, and 0x1211 gives 11 and 12.
        sim.Set(1300, 0x1226);  // 26-12-12 10:11:12
        sim.Set(1301, 0x1012);
        sim.Set(1302, 0x1211);
    }
    void WriteFile(const std::string& name, const std::string& utf8)
    {
        // Binary mode keeps the line ends as given. The text is converted to code page 1250, the
        // encoding the reader expects.
        std::ofstream(folder / name, std::ios::binary) << platform::Utf8ToCp1250(utf8);
    }
    // A register held as after a read, with the names of a settings file.
    void Hold(const TEventRegister& events)
    {
        // Serial 12 matches the golden event file KVO012.dat and the "012" the view shows after
        // loading it.
        kvo.Events = events;
        kvo.SetHasEvents(true);
        kvo.EventsSerialNumber = 12;
    }
};

TEST_F(KvoEvents, ReadsTheRegisterInSixReadsThenTheClock)
{
    // No settings file: the register still belongs to the controller that answered.
    view.dialogs.ExpectMessage("Błąd", TMsgResult::Ok, "Nie znaleziono pliku nastaw dla numeru 1");
    ASSERT_TRUE(kvo.ReadEventRegister());
    // The request at 801 comes before any register block and the clock at 1300 comes last. The
    // failed-connect test faults 801 and gets a failed read.
    EXPECT_EQ(Traffic(), (Requests{"3 801 120", "3 1321 125", "3 1446 125", "3 1571 125",
                                   "3 1696 125", "3 1821 125", "3 1946 55", "3 1300 3"}));
    EXPECT_EQ(kvo.Events, KnownRegister());
    EXPECT_TRUE(kvo.HasEvents());
    // The register's serial comes from the controller that answered. SerialNumber stays 0 because
    // no settings file was loaded.
    EXPECT_EQ(kvo.EventsSerialNumber, 1);
    EXPECT_EQ(kvo.SerialNumber, 0);
    EXPECT_EQ(view["Edit5"].text, "26-12-12");
    EXPECT_EQ(view["Edit6"].text, "10:11:12");
    // These two fields are not set from the simulator, so only their shape is checked.
    EXPECT_TRUE(std::regex_match(view["Edit7"].text, std::regex(R"(\d{4}-\d\d-\d\d)")));
    EXPECT_TRUE(std::regex_match(view["Edit8"].text, std::regex(R"(\d\d:\d\d:\d\d)")));
    EXPECT_EQ(view["Edit3"].text, "Zdarzenie 1");
    // Record 0's date, built in KnownRegister as year 26, month 1, day 1.
    EXPECT_EQ(view["Edit1"].text, "26-01-01");
    EXPECT_EQ(view.status[1], " Odczytano zdarzenia");
    EXPECT_TRUE(view["Drukuj1"].enabled && view["miRzSaveAs"].enabled);
    EXPECT_TRUE(view["lboxZdarzenia"].visible);
    EXPECT_EQ(view.focused, "lboxZdarzenia");
    ASSERT_GT(view.eventList.size(), 10u);
    // The report's third line gives the answering controller's serial in three digits.
    EXPECT_EQ(view.eventList[2], " nr fabr 001");
    EXPECT_EQ(view["EditRokProd"].text, "2026");
}

// The report and the event file name the controller whose register it is, not the settings file
// loaded beside it.
TEST_F(KvoEvents, TheReportNamesTheRegistersController)
{
    // Loads settings for controller 5, then makes the simulator answer with serial 7. The view
    // keeps 005 from the settings file.
    WriteFile("KVO005.txt", VersionSettingsFile(3));
    ASSERT_TRUE(kvo.LoadFromFile((folder / "KVO005.txt").string(), err)) << err;
    sim.Set(898, 7);
    view.dialogs.ExpectMessage("Błąd", TMsgResult::Ok, "Nie znaleziono pliku nastaw dla numeru 7");
    ASSERT_TRUE(kvo.ReadEventRegister());
    EXPECT_EQ(view["EditNrFabr"].text, "005");
    ASSERT_GT(view.eventList.size(), 2u);
    EXPECT_EQ(view.eventList[2], " nr fabr 007");

    const fs::path path = folder / "r7.dat";
    ASSERT_TRUE(kvo.SaveEventsToFile(path.string(), err)) << err;
    EXPECT_EQ(platform::SplitLines(platform::Cp1250ToUtf8(FileBytes(path)))[2].substr(0, 12), " nr fabr 007");
    // Emptying the list shows that the load rebuilds the report from the file, with serial 7 kept.
    view.eventList.clear();
    ASSERT_TRUE(kvo.LoadEventsFromFile(path.string(), err)) << err;
    ASSERT_GT(view.eventList.size(), 2u);
    EXPECT_EQ(view.eventList[2], " nr fabr 007");
}

TEST_F(KvoEvents, AFailedReadKeepsTheRegisterHeldBefore)
{
    WriteFile("KVO001.txt", VersionSettingsFile(3));
    ASSERT_TRUE(kvo.ReadEventRegister());
    const TEventRegister before = kvo.Events;
    // The first and last words of the register change, so a block that leaked into Events after
    // the failure would show.
    sim.Set(1321, 0x9999);
    sim.Set(1946, 0x9999);
    // The fourth block read gets no answer, after three blocks have succeeded.
    sim.AddFault({3, 1696, SimFault::Silence});
    sim.ClearLog();
    view.dialogs.ExpectMessage("", TMsgResult::Ok, "Brak komunikacji z urządzeniem");
    EXPECT_FALSE(kvo.ReadEventRegister());
    const Requests traffic = Traffic();
    // Reading stops at the silent block: no later block and no clock request follow it.
    EXPECT_EQ(traffic.back(), "3 1696 125");
    // The first block is read only once after the log is cleared, so a failure does not restart
    // the read.
    EXPECT_EQ(std::count(traffic.begin(), traffic.end(), "3 1321 125"), 1);
    // Blocks read before the failure do not reach Events, so the register held before stays whole.
    EXPECT_EQ(kvo.Events, before);
    EXPECT_TRUE(kvo.HasEvents());
    EXPECT_EQ(view.status[1], " Błąd odczytu");
    EXPECT_EQ(view.dialogs.beeps, 1);
}

TEST_F(KvoEvents, AFailedConnectIsShownAsAFailedRead)
{
    WriteFile("KVO001.txt", VersionSettingsFile(3));
    ASSERT_TRUE(kvo.ReadEventRegister());
    const TEventRegister before = kvo.Events;
    const int updates = view.viewUpdates;
    sim.AddFault({3, 801, SimFault::Silence});
    view.dialogs.ExpectMessage("", TMsgResult::Ok, "Brak komunikacji z urządzeniem");
    EXPECT_FALSE(kvo.ReadEventRegister());
    EXPECT_EQ(view.log.back(), "Przekroczony czas oczekiwania (TimeOut)");
    EXPECT_EQ(view.status[1], " Błąd odczytu");
    EXPECT_EQ(view.dialogs.beeps, 1);
    // A failed connect updates the view exactly once.
    EXPECT_EQ(view.viewUpdates, updates + 1);
    EXPECT_EQ(kvo.Events, before);
}

TEST_F(KvoEvents, AFailedClockReadEmptiesTheClockOnly)
{
    WriteFile("KVO001.txt", VersionSettingsFile(3));
    view["Edit5"].text = "old";
    view["Edit6"].text = "old";
    // Only the clock request fails. The register blocks have already been taken, so the read still
    // succeeds.
    sim.AddFault({3, 1300, SimFault::Exception});
    EXPECT_TRUE(kvo.ReadEventRegister());
    EXPECT_EQ(view["Edit5"].text, "");
    EXPECT_EQ(view["Edit6"].text, "");
    EXPECT_TRUE(kvo.HasEvents());
    EXPECT_EQ(kvo.Events, KnownRegister());
    EXPECT_EQ(view.status[1], " Odczytano zdarzenia");
}

TEST_F(KvoEvents, BrowsingForwardAndBackChoosesTheCauses)
{
    // Name indices start at 0, so index 1 is shown as cause "02" and index 63 as cause "64".
    KvoNames().CauseNames[1] = "Dwa";
    KvoNames().CauseNames[4] = "Pięć";
    KvoNames().CauseNames[8] = "Dziewięć";
    KvoNames().CauseNames[63] = "Ostatnia";
    TEventRegister events{};
    // Cause n is bit (n-1)%16 of word 3 + (n-1)/16. Cause 64 is therefore bit 15 of word 6.
    events[0][3] = 1u << 4;                // cause 5
    events[1][3] = (1u << 1) | (1u << 8);  // causes 2 and 9
    events[39][6] = 1u << 15;              // cause 64
    Hold(events);

    struct Step {
        const char* what;
        std::function<void()> act;
        std::string event;
        std::string cause;
    };
    // The steps run in order, and each starts from the record and cause the previous one left.
    // NextEventBit moves up the causes and then to the newer record (lower index). PrevEventBit
    // moves down and then to the older one.
    const Step steps[] = {
        {"show from cause 1: the highest set", [&] { kvo.ShowEvent(1, 1); }, "Zdarzenie 2", "09:  Dziewięć"},
        {"past the last cause: the newer record", [&] { kvo.NextEventBit(); }, "Zdarzenie 1", "05:  Pięć"},
        {"record 0 stays", [&] { kvo.NextEventBit(); }, "Zdarzenie 1", "05:  Pięć"},
        {"back: the older record", [&] { kvo.PrevEventBit(); }, "Zdarzenie 2", "09:  Dziewięć"},
        {"back: its lower cause", [&] { kvo.PrevEventBit(); }, "Zdarzenie 2", "02:  Dwa"},
        {"back: a record without causes", [&] { kvo.PrevEventBit(); }, "Zdarzenie 3", "Nie ma żadnej informacji"},
        {"record 39", [&] { kvo.ShowEvent(39, 1); }, "Zdarzenie 40", "64:  Ostatnia"},
        {"record 39 stays", [&] { kvo.PrevEventBit(); }, "Zdarzenie 40", "64:  Ostatnia"},
        {"a report line", [&] { kvo.ShowEventFromList("02   00-00-00   00:00:00    02:Dwa"); }, "Zdarzenie 2", "02:  Dwa"},
        {"a line without a cause starts from cause 1", [&] { kvo.ShowEventFromList("02   00-00-00   00:00:00"); }, "Zdarzenie 2", "02:  Dwa"},
    };
    // Each step checks the one-based record number in Edit3 and the two-digit cause with its name
    // in evEdit.
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(view["Edit3"].text, step.event) << step.what;
        EXPECT_EQ(view["evEdit"].text, step.cause) << step.what;
    }
    // An 85-dash rule is not an event line. Record 40 lies past the last index, 39, and both cases
    // leave the event error in the status bar.
    EXPECT_FALSE(kvo.ShowEventFromList(std::string(85, '-')));
    EXPECT_FALSE(kvo.ShowEvent(40, 1));
    EXPECT_EQ(view.status[1], "Błąd odczytu zdarzeń");
}

// Sets the names, type, year and clock fields to the values in the golden file, so a save of the
// known register matches it byte for byte.
class KvoEventsFile : public KvoEvents {
protected:
    void SetUp() override
    {
        KvoEvents::SetUp();
        KvoNames().StateNames[0] = "Wyłącznik Q1 zał";
        KvoNames().StateNames[159] = "Ostatni stan";
        KvoNames().CauseNames[0] = "Zadziałanie SZR";
        view["EditTyp"].text = "KVO-3";
        view["EditRokProd"].text = "2026";
        view["Edit5"].text = "26-12-12";
        view["Edit6"].text = "10:11:12";
        view["Edit7"].text = "2026-12-12";
        view["Edit8"].text = "10:11:13";
        Hold(KnownRegister());
    }
    void WriteLines(const std::string& name, const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        WriteFile(name, text);
    }
    // The golden event file as UTF-8 text.
    std::string Golden() const
    {
        // The golden file is code page 1250. Converting it to UTF-8 lets its lines compare with
        // the test's strings.
        return platform::Cp1250ToUtf8(FileBytes(fs::path(KVO_MODEL_TEST_DATA) / "KVO012.dat"));
    }
};

TEST_F(KvoEventsFile, SavesTheGoldenFileAndLoadsItBack)
{
    const fs::path path = folder / "rejestr.dat";
    ASSERT_TRUE(kvo.SaveEventsToFile(path.string(), err)) << err;
    EXPECT_EQ(FileBytes(path), FileBytes(fs::path(KVO_MODEL_TEST_DATA) / "KVO012.dat"));

    // The names, the model and the clock fields are all reset first, so anything the view shows
    // after the load can only have come from the file.
    KvoNames().Reset();
    TKvo loaded(view, NewLink());
    for (const char* edit : {"Edit5", "Edit6", "Edit7", "Edit8", "EditRokProd"})
        view[edit].text.clear();
    ASSERT_TRUE(loaded.LoadEventsFromFile(path.string(), err)) << err;
    EXPECT_EQ(loaded.Events, KnownRegister());
    EXPECT_TRUE(loaded.HasEvents());
    EXPECT_EQ(loaded.EventsSerialNumber, 12);
    EXPECT_EQ(view["EditNrFabr"].text, "012");
    EXPECT_EQ(view["EditRokProd"].text, "2026");
    // The separator stays with the date.
    EXPECT_EQ(view["Edit5"].text, "26-12-12 ");
    EXPECT_EQ(view["Edit6"].text, "10:11:12");
    EXPECT_EQ(view["Edit7"].text, "2026-12-12 ");
    EXPECT_EQ(view["Edit8"].text, "10:11:13");
    EXPECT_EQ(KvoNames().StateNames[0], "Wyłącznik Q1 zał");
    EXPECT_EQ(KvoNames().CauseNames[0], "Zadziałanie SZR");
    EXPECT_EQ(view["Edit3"].text, "Zdarzenie 1");
    EXPECT_EQ(view.caption, "KVO [" + path.string() + "]");
    // The header, one line per cause (record 7 has none), the closing rule.
    std::size_t causes = 0;
    // Words 3 to 6 hold the cause bits, so their set bits count the report's cause lines. Record 7
    // adds none.
    for (const TEventRecord& r : KnownRegister())
        for (int w = 3; w <= 6; ++w)
            causes += static_cast<std::size_t>(std::popcount(r[w]));
    EXPECT_EQ(view.eventList.size(), 9u + 1u + causes + 1u);
}

// Date and time bytes that are not BCD (an erased record's 0xFF, a damaged 0x1A) are saved so that
// the file loads back to the same records; BCD rows keep their layout.
TEST_F(KvoEventsFile, RegistersThatAreNotBcdLoadBackAsSaved)
{
    struct Case {
        const char* what;
        std::function<void(TEventRegister&)> edit;
        std::string row;  // the first 20 characters of the first record's row
    };
    const Case cases[] = {
        {"erased records", [](TEventRegister& e) { for (auto& r : e) r.fill(0xFFFF); }, " 1 FF-FF-FF FF:FF:FF"},
        {"a damaged date", [](TEventRegister& e) { e[0][0] = 0x1A26; e[0][2] = 0x0A9F; }, " 1 26-1A-01 00:9F:0A"},
        {"the bytes 16 to 255", [](TEventRegister& e) {
             for (int i = 0; i < EventCount; ++i)
                 for (int b = 0; b < 6; ++b) {
                     // The six date and time bytes of record i take i*6+b+16, so across the 40
                     // records they run from 16 to 39*6+5+16 = 255. Record 0 gets 0x10..0x15,
                     // which gives " 1 10-11-12 13:14:15". Even b sets the low byte and odd b the
                     // high byte.
                     const int value = i * 6 + b + 16;
                     e[i][b / 2] = static_cast<std::uint16_t>(b % 2 ? (e[i][b / 2] & 0xFF) | value << 8
                                                                    : (e[i][b / 2] & 0xFF00) | value);
                 }
         }, " 1 10-11-12 13:14:15"},
        {"BCD", [](TEventRegister&) {}, " 1 26-01-01 00:00:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TEventRegister events = KnownRegister();
        c.edit(events);
        Hold(events);
        const fs::path path = folder / "rejestr.dat";
        ASSERT_TRUE(kvo.SaveEventsToFile(path.string(), err)) << err;
        const std::vector<std::string> lines = platform::SplitLines(platform::Cp1250ToUtf8(FileBytes(path)));
        // Nine head lines and forty rows come before the rule.
        ASSERT_GT(lines.size(), 49u);
        for (int i = 0; i < EventCount; ++i)
            EXPECT_EQ(lines[9 + i].size(), 118u) << i;
        EXPECT_EQ(lines[9].substr(0, 20), c.row);

        // A fresh model shows that the saved text alone carries the records back.
        TKvo loaded(view, NewLink());
        ASSERT_TRUE(loaded.LoadEventsFromFile(path.string(), err)) << err;
        EXPECT_EQ(loaded.Events, events);
    }
}

TEST_F(KvoEventsFile, AFailedSaveIsReportedAndLeavesTheTargetAsItWas)
{
    const fs::path path = folder / "rejestr.dat";
    std::ofstream(path) << "stary";
    // The target is made read-only, so the save must fail and leave "stary" untouched.
    fs::permissions(path, fs::perms::owner_read);
    EXPECT_FALSE(kvo.SaveEventsToFile(path.string(), err));
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(view.status[1], "Błąd zapisu");
    EXPECT_EQ(FileBytes(path), "stary");
    // A folder that does not exist fails as well.
    EXPECT_FALSE(kvo.SaveEventsToFile((folder / "brak" / "rejestr.dat").string(), err));
}

TEST_F(KvoEventsFile, DamagedFilesLoadWhatTheyCanOrChangeNothing)
{
    // Golden lines: 1-9 the head, 10-49 the rows, 50 the rule, 51 on the names.
    struct Case {
        const char* what;
        std::function<void(std::vector<std::string>&)> edit;
        bool ok;
        int rowsLoaded;    // a loaded file: records equal to the known ones, the rest zero
        bool held;
        std::string err;   // a part of the error
    };
    auto cut = [](int first, int last) {
        return [=](std::vector<std::string>& l) { l.erase(l.begin() + first - 1, l.begin() + last); };
    };
    const Case cases[] = {
        {"12 rows, then the rule and the names", cut(22, 49), true, 12, true, ""},
        {"a row cut short", [](auto& l) { l[14].resize(100); }, false, 0, true, "wierszu 15"},
        {"a trailing blank in a word", [](auto& l) { l[9].back() = ' '; }, false, 0, true, "wierszu 10"},
        {"a date that is no number", [](auto& l) { l[10][3] = 'g'; }, false, 0, true, "wierszu 11"},
        {"no names", [](auto& l) { l.resize(50); }, false, 0, true, "Zdarzenia"},
        {"no names, another controller", [](auto& l) { l.resize(50); l[2] = "KVO-3 nr fabr 008 / 2025"; },
         false, 0, true, "Zdarzenia"},
        {"the names' header last", [](auto& l) { l.resize(51); }, false, 0, true, "Zdarzenia"},
        {"the file ends in the rows", [](auto& l) { l.resize(20); }, false, 0, true, "Zdarzenia"},
        {"the file ends before the rows", [](auto& l) { l.resize(2); }, false, 0, true, "Zdarzenia"},
        {"line 3 without '/'", [](auto& l) { l[2] = "KVO-3 nr fabr 012"; }, true, 40, false, ""},
        {"line 3 without a number", [](auto& l) { l[2] = "KVO-3 nr fabr x / 2026"; }, true, 40, false, ""},
        {"the free lines may hold anything", [](auto& l) { l[0] = l[1] = l[3] = l[6] = l[7] = l[8] = "?"; }, true, 40, true, ""},
    };
    const std::vector<std::string> golden = platform::SplitLines(Golden());
    const TEventRegister known = KnownRegister();
    // What a failed load must leave: another register, its identity and clocks.
    TEventRegister before{};
    // Differs from the known register, so a load that wrote part of it would show.
    before[3].fill(0x1234);
    // The identity and clock fields that a failed load must leave alone.
    const char* shown[] = {"EditNrFabr", "EditRokProd", "edVer", "Edit5", "Edit6", "Edit7", "Edit8"};
    for (const Case& c : cases) {
        std::vector<std::string> lines = golden;
        c.edit(lines);
        WriteLines("damaged.dat", lines);
        Hold(before);
        view.eventList = {"old"};
        view.caption = "KVO [stary.dat]";
        for (const char* edit : shown)
            view[edit].text = std::string("przed ") + edit;
        KvoNames().CauseNames[0] = "Stara nazwa";
        err.clear();
        EXPECT_EQ(kvo.LoadEventsFromFile((folder / "damaged.dat").string(), err), c.ok) << c.what;
        // An empty c.err is always found at position 0, so a case without an expected error only
        // checks the return value.
        EXPECT_NE(err.find(c.err), std::string::npos) << c.what << ": " << err;
        EXPECT_EQ(kvo.HasEvents(), c.held) << c.what;
        if (c.ok) {
            for (int i = 0; i < EventCount; ++i)
                EXPECT_EQ(kvo.Events[i], i < c.rowsLoaded ? known[i] : TEventRecord{}) << c.what << " " << i;
            continue;
        }
        EXPECT_EQ(view.status[1], "Błąd odczytu") << c.what;
        EXPECT_EQ(kvo.Events, before) << c.what;
        EXPECT_EQ(kvo.EventsSerialNumber, 12) << c.what;
        EXPECT_EQ(view.eventList, std::vector<std::string>{"old"}) << c.what;
        EXPECT_EQ(view.caption, "KVO [stary.dat]") << c.what;
        for (const char* edit : shown)
            EXPECT_EQ(view[edit].text, std::string("przed ") + edit) << c.what;
        EXPECT_EQ(KvoNames().CauseNames[0], "Stara nazwa") << c.what;
    }
}

TEST_F(KvoEventsFile, TheSettingsReaderRebuildsTheReportOfAHeldRegister)
{
    std::string settings = VersionSettingsFile(3);
    // Inserts a cause line before the names' closing rule. Code 1001 names cause 1, which the
    // rebuilt report shows as "01:Nowa nazwa".
    settings.replace(settings.find("0        -------"), 0, "1001       Nowa nazwa\r\n");
    WriteFile("KVO012.txt", settings);
    view.eventList.clear();
    ASSERT_TRUE(kvo.LoadFromFile((folder / "KVO012.txt").string(), err)) << err;
    EXPECT_TRUE(std::any_of(view.eventList.begin(), view.eventList.end(), [](const std::string& line) {
        return line.find("01:Nowa nazwa") != std::string::npos;
    }));
}

TEST_F(KvoEventsFile, AFileOfAnotherControllerUnloadsTheSettings)
{
    WriteFile("KVO012.txt", VersionSettingsFile(3));
    ASSERT_TRUE(kvo.SaveEventsToFile((folder / "r12.dat").string(), err));
    // The held file is for controller 12. The settings stay loaded while SerialNumber is 12 and
    // are unloaded when it is 8.
    for (const auto& [serial, loaded] : {std::pair{12, true}, std::pair{8, false}}) {
        ASSERT_TRUE(kvo.LoadFromFile((folder / "KVO012.txt").string(), err)) << err;
        kvo.SerialNumber = serial;
        ASSERT_TRUE(kvo.LoadEventsFromFile((folder / "r12.dat").string(), err)) << err;
        EXPECT_EQ(kvo.IsLoaded(), loaded) << serial;
    }

    // A file of another controller that fails to load keeps the settings, edited or not.
    ASSERT_TRUE(kvo.LoadFromFile((folder / "KVO012.txt").string(), err)) << err;
    // A different serial and unsaved edits must both survive an event file that is refused.
    kvo.SerialNumber = 8;
    kvo.SetModified(true);
    std::vector<std::string> lines = platform::SplitLines(Golden());
    // Cutting the file after the rule removes the names, so the load fails with "Zdarzenia".
    lines.resize(50);
    WriteLines("r12.dat", lines);
    EXPECT_FALSE(kvo.LoadEventsFromFile((folder / "r12.dat").string(), err));
    EXPECT_TRUE(kvo.IsLoaded());
    EXPECT_EQ(kvo.FileName(), (folder / "KVO012.txt").string());
    EXPECT_EQ(kvo.SerialNumber, 8);
    EXPECT_TRUE(kvo.Modified);
}

}  // namespace
