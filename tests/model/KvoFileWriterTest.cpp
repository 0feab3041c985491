/*
 * Tests how the KVO settings model writes its file. A loaded file saves to the same bytes, and
 * edits made through a fake view survive a save and a reload. The line layout keeps its column
 * rules, and a save that fails, or would write what the reader refuses, leaves the target file as
 * it was. Tests use the fixture's kvo and view: Load copies the comment into the memo as the
 * window does, and Save presets err so each check sees what SaveToFile left there. ReadLines reads
 * saved files back, and TestKvo with FailingStream makes the temporary save file refuse one chosen
 * line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include <fmt/format.h>

#include "model/CommentText.h"
#include "model/KvoNameTables.h"
#include "model/SettingsFileLines.h"
#include "model/nastawy.h"
#include "platform/Cp1250.h"
#include "platform/Stream.h"
#include "platform/Utf8.h"
#include "tests/model/FakeKvoView.h"
#include "tests/model/ModelFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TwoProcesses.h"
#include "tests/support/FileBytes.h"

namespace fs = std::filesystem;

namespace {

// The lines of a code page 1250 file with CR LF endings, as UTF-8.
std::vector<std::string> ReadLines(const fs::path& path)
{
    // The whole file is converted before it is split; CR and LF are the same single bytes in code
    // page 1250 and in UTF-8, so the split points do not move.
    const std::string text = platform::Cp1250ToUtf8(FileBytes(path));
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Each pass takes the text from start up to the next CR LF and moves start past those two
    // bytes; "a\r\nb\r\n" gives "a" and "b" and leaves start at 6, the text's size. A lone LF does
    // not split a line.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    // A last line without CR LF is never pushed and leaves start short of the size, so this check
    // flags it while the lines before it are still returned.
    EXPECT_EQ(start, text.size()) << "text after the last CR LF";
    return lines;
}

// A stream that refuses each line beginning with a given text and takes all others, so a
// writer that ignores one failed line is caught.
class FailingStream : public platform::Stream {
public:
    // The prefix is converted to code page 1250 once here, because Write sees the bytes as they go
    // to disk, not the UTF-8 text a test passes in.
    FailingStream(std::unique_ptr<platform::Stream> file, std::string failAt)
        : failAt_(platform::Utf8ToCp1250(failAt)), file_(std::move(file))
    {
    }
    // Size, Position, Seek, Read and Truncate go straight to the wrapped file; only Write behaves
    // differently.
    std::int64_t Size() const override { return file_->Size(); }
    std::int64_t Position() const override { return file_->Position(); }
    std::int64_t Seek(std::int64_t offset, platform::SeekOrigin origin) override
    {
        return file_->Seek(offset, origin);
    }
    std::size_t Read(void* buffer, std::size_t count) override { return file_->Read(buffer, count); }
    bool Write(const void* buffer, std::size_t count) override
    {
        // Only a buffer that starts with the prefix is refused, so the refusal hits the write
        // whose first bytes are that line; returning false without passing the bytes on leaves
        // them out of the file.
        if (std::string_view(static_cast<const char*>(buffer), count).starts_with(failAt_))
            return false;
        return file_->Write(buffer, count);
    }
    bool Truncate() override { return file_->Truncate(); }
    using Stream::Write;

private:
    // failAt_ is declared before file_, the order the constructor's initializer list uses, since
    // members are initialized in declaration order.
    std::string failAt_;
    std::unique_ptr<platform::Stream> file_;
};

// The model whose temporary file refuses the lines that begin with FailAt, when it is set.
class TestKvo : public TKvo {
public:
    using TKvo::TKvo;
    // A UTF-8 prefix; it is read only when the save file is created, so tests set it after loading
    // and before SaveToFile. Empty leaves the save file unwrapped.
    std::string failAt;

protected:
    // The base's result comes back unchanged when no prefix is set, including a null file with err
    // filled in.
    std::unique_ptr<platform::Stream> CreateSaveFile(const std::string& path, std::string& err) override
    {
        auto file = TKvo::CreateSaveFile(path, err);
        // A null file is returned as it is, so the model's own failure path runs instead of
        // wrapping nothing.
        if (failAt.empty() || !file)
            return file;
        return std::make_unique<FailingStream>(std::move(file), failAt);
    }
};

// Shared fixture for tests that use one model and view; tests that need a second window build
// their own FakeKvoView and TKvo with NewLink.
class KvoFileWriter : public ModelFixture<TestKvo> {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the view exists before its header row is filled.
        ModelFixture::SetUp();
        // The window's start-up texts of the grid's header row, and its comment memo.
        view.grid[0] = {"Nastawa", "Wartość", "Jednostka"};
        // The bare index registers the memo control with default values; several tests check that
        // view.unknown stays empty.
        view.controls["memoComment"];
    }
    // Loads a file as the window does: the comment also goes into the memo.
    void Load(const fs::path& path)
    {
        std::string err;
        // An ASSERT inside a helper ends only this helper on failure, not the test that called it.
        ASSERT_TRUE(kvo.LoadFromFile(path.string(), err)) << err;
        // A later save collects the comment from this memo, so without it the saved file would
        // carry whatever the memo held before.
        view["memoComment"].text = CommentMemoText(kvo.Comment);
    }
    bool Save(const fs::path& path)
    {
        // A value no save sets, so a test expecting "" or a specific message proves SaveToFile
        // wrote err itself.
        err = "stale";
        return kvo.SaveToFile(path.string(), err);
    }

    // dir is taken from temp at construction, which works because temp is declared first.
    TempDir temp;
    const fs::path dir = temp.Path();
};

// The golden file is only copied or read; each test saves to a copy in its own directory.
const fs::path kGolden = fs::path(KVO_MODEL_TEST_DATA) / "KVO042.txt";

}  // namespace

TEST_F(KvoFileWriter, LoadedFileSavesToTheSameBytes)
{
    const fs::path path = dir / "KVO042.txt";
    // A copy is loaded and saved so the golden file stays the reference for the comparison below.
    fs::copy_file(kGolden, path);
    Load(path);
    // Version 3 is the golden file's version; the ports section checked at the end of this test
    // belongs to it.
    ASSERT_EQ(kvo.Version, 3);

    ASSERT_TRUE(Save(path)) << err;
    EXPECT_EQ(FileBytes(path), FileBytes(kGolden));
    // The temporary name puts '~' right after the extension's dot; after a successful save it
    // holds the same bytes as the target.
    EXPECT_EQ(FileBytes(dir / "KVO042.~txt"), FileBytes(kGolden)) << "the temporary file stays";
    // No '*' follows the name in the caption after a successful save; the failure test expects
    // one.
    EXPECT_EQ(view.caption, "KVO [" + path.string() + "]");
    EXPECT_EQ(view.saveDialogFileName, path.string());
    EXPECT_EQ(kvo.FileName(), path.string());
    EXPECT_EQ(view.dialogs.beeps, 0);

    // The image holds what the tabs show: times in registers, permission bits in words.
    EXPECT_EQ(kvo.SettingsRegister(901), 25);
    EXPECT_EQ(kvo.SettingsRegister(906), 15);
    EXPECT_EQ(kvo.SettingsRegister(908), 25);
    EXPECT_EQ(kvo.SettingsRegister(919), 65535);
    EXPECT_EQ(kvo.SettingsRegister(801), 1 | 16 | 64);
    EXPECT_EQ(kvo.SettingsRegister(802), 16);
    EXPECT_EQ(kvo.SettingsRegister(804), 2);
    EXPECT_EQ(kvo.SettingsRegister(807), 8192);
    // The port fields hold codes and an address, not the texts the view shows for them.
    EXPECT_EQ(kvo.Port2Conf.BaudCode, 4);
    EXPECT_EQ(kvo.Port2Conf.ParityCode, 1);
    EXPECT_EQ(kvo.Port2Conf.Address, 12);
}

// A refused file stays on disk as it is: the save after the refusal writes the file loaded
// before, with what the tabs held before.
TEST_F(KvoFileWriter, RefusedFileIsNotWrittenOverByTheNextSave)
{
    const std::string golden = FileBytes(kGolden);
    // Replaces the first occurrence only; each refusal changes one spot of the golden bytes.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = golden;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Each entry is one small change to an otherwise valid file that the reader must refuse.
    const std::pair<const char*, std::string> refusals[] = {
        {"a blank before the colon", replaced("Zezwolenia:", "Zezwolenia :")},
        {"lower case", replaced("Zdarzenia:", "zdarzenia:")},
        {"a long comment line", replaced("Uwagi;", std::string(MaxSettingsLine + 1, 'u'))},
        {"a NUL byte", replaced("Uwagi;", std::string("Uwagi\0;", 7))},
    };
    const fs::path before = dir / "KVO041.txt";
    fs::copy_file(kGolden, before);
    const fs::path path = dir / "KVO042.txt";
    for (const auto& [what, bytes] : refusals) {
        SCOPED_TRACE(what);
        // Loads fill the shared name tables, so each case starts from their reset state.
        KvoNames().Reset();
        Load(before);
        // Saving the earlier file first gives the bytes and image this case compares against after
        // the refused load.
        ASSERT_TRUE(Save(before)) << err;
        const std::string saved = FileBytes(before);
        const TSettingsImage image = kvo.SettingsImage;
        // Written raw so the refused bytes reach the disk exactly as built.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        std::string loadErr;
        ASSERT_FALSE(kvo.LoadFromFile(path.string(), loadErr));
        // A second attempt fails as well, so the first refusal left nothing behind that lets the
        // file through.
        EXPECT_FALSE(kvo.LoadFromFile(path.string(), loadErr)) << "twice";

        // The model still names the file loaded before, so this save goes there and not to the
        // refused file.
        ASSERT_TRUE(Save(kvo.FileName())) << err;
        EXPECT_EQ(kvo.FileName(), before.string());
        EXPECT_EQ(FileBytes(path), bytes);
        // The earlier file gets the same bytes as before, so the refused load changed nothing in
        // the tabs that the save collects.
        EXPECT_EQ(FileBytes(before), saved);
        EXPECT_EQ(kvo.SettingsImage, image);
    }
}

TEST_F(KvoFileWriter, EditedValuesSurviveSaveAndLoad)
{
    const fs::path path = dir / "KVO042.txt";
    fs::copy_file(kGolden, path);
    Load(path);
    // Row 3: column 1 is the value and column 0 the name.
    view.grid[3][1] = "4321";
    view.grid[3][0] = "nowa nazwa";
    view["CheckBox802"].checked = true;
    view["CheckBox910"].checked = false;
    view["CheckBox830"].text = "Nowy podpis";
    view["Port2_adr"].text = "200";
    // A memo line ending in a colon comes back ending in ';', and the trailing newline gives an
    // empty last comment line.
    view["memoComment"].text = "pierwsza\nkończy się:\n";
    // State names live in the shared KvoNames tables, not in the model or the view.
    KvoNames().StateNames[4] = "Nowa nazwa stanu";
    ASSERT_TRUE(Save(path)) << err;
    const TSettingsImage saved = kvo.SettingsImage;

    // A fresh view and model, so nothing from the first window's state is read back.
    FakeKvoView again;
    TKvo reread{again, NewLink()};
    std::string loadErr;
    ASSERT_TRUE(reread.LoadFromFile(path.string(), loadErr)) << loadErr;
    EXPECT_EQ(again.grid[3][0], "nowa nazwa");
    EXPECT_EQ(again.grid[3][1], "4321");
    EXPECT_TRUE(again["CheckBox802"].checked);
    EXPECT_FALSE(again["CheckBox910"].checked);
    EXPECT_EQ(again["CheckBox830"].text, "Nowy podpis");
    EXPECT_EQ(again["Port2_adr"].text, "200");
    EXPECT_EQ(reread.Comment, (std::vector<std::string>{"pierwsza", "kończy się;", ""}));
    EXPECT_EQ(KvoNames().StateNames[4], "Nowa nazwa stanu");
    // All twenty rows and their three columns must match what the edited view held.
    for (int row = 1; row <= 20; ++row)
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(again.grid[row][col], view.grid[row][col]) << row << "," << col;
    // Every box number from 801 to 910 is compared, caption and check, against the edited view.
    for (int n = 801; n <= 910; ++n) {
        const std::string box = "CheckBox" + std::to_string(n);
        EXPECT_EQ(again[box].checked, view[box].checked) << box;
        EXPECT_EQ(again[box].text, view[box].text) << box;
    }

    // Collected again from the reloaded tabs, the image is the one that was saved.
    again.controls["memoComment"];
    std::string collectErr;
    ASSERT_TRUE(reread.CollectFromForm(collectErr)) << collectErr;
    // Load, then collect, gives back the image the save made, so a save and a load lose nothing
    // the image holds.
    EXPECT_EQ(reread.SettingsImage, saved);
    EXPECT_TRUE(again.unknown.empty());
}

// Fields that fill their column: kept apart from the number and the text before them as far as the
// reader needs, and only there; every one reads back as written.
TEST_F(KvoFileWriter, FieldsThatFillTheirColumnReadBackAsWritten)
{
    // A grid row to set, the three cells put into it, and the exact line the file must then hold.
    struct Row {
        int row;
        std::array<std::string, 3> cells;
        std::string line;
    };
    // In the expected lines a name that begins with a digit gets a blank after the row number, as
    // in " 5 1-fazowe"; a 20-letter name does not, as in " 2nnnn". A nine-digit value gets two
    // blanks after the name, where "        50" shows other values filling ten places.
    const std::vector<Row> rows = {
        {5, {"1-fazowe zabezpieczenie ziemne", "50", "ms"}, " 5 1-fazowe zabezpieczenie ziemne        50       ms"},
        {12, {"20 znaków i więcej, cyfra", "120", "ms"}, "12 20 znaków i więcej, cyfra       120       ms"},
        {2, {std::string(20, 'n'), "20", "ms"}, " 2nnnnnnnnnnnnnnnnnnnn        20       ms"},
        {3, {"czas3", "000000030", "ms"}, " 3               czas3  000000030       ms"},
        {4, {"nazwa dwudziestoznak", "00000000000150", "ms"}, " 4nazwa dwudziestoznak  00000000000150       ms"},
        {6, {"czas6", "60", "jednostka9"}, " 6               czas6        60  jednostka9"},
        {7, {"1", "70", "ms"}, " 7                   1        70       ms"},
        {8, {"czas8", "80", "ms  (x 10)"}, " 8               czas8        80  ms  (x 10)"},
    };
    // A box number, the caption and check set on it, and the exact line the file must then hold.
    struct Box {
        int number;
        std::string caption;
        bool checked;
        std::string line;
    };
    // Captions fill 20 places after the number; 808's 20-digit caption still gets a blank after
    // "808", while 807's longer caption, starting with a letter, follows the number directly.
    const std::vector<Box> boxes = {
        {805, "2-gi stopien zabezpieczenia", true, "805 2-gi stopien zabezpieczenia  1"},
        {806, "3-ci stopien zabezpieczenia", false, "806 3-ci stopien zabezpieczenia  0"},
        {807, "podpis dłuższy niż dwadzieścia", true, "807podpis dłuższy niż dwadzieścia  1"},
        {808, "12345678901234567890", true, "808 12345678901234567890  1"},
    };
    const fs::path path = dir / "KVO042.txt";
    fs::copy_file(kGolden, path);
    Load(path);
    for (const Row& r : rows)
        for (int col = 0; col < 3; ++col)
            view.grid[r.row][col] = r.cells[col];
    for (const Box& b : boxes) {
        view["CheckBox" + std::to_string(b.number)].text = b.caption;
        view["CheckBox" + std::to_string(b.number)].checked = b.checked;
    }
    ASSERT_TRUE(Save(path)) << err;
    const TSettingsImage saved = kvo.SettingsImage;

    const std::vector<std::string> lines = ReadLines(path);
    // A line counts only as an exact whole line somewhere in the saved file.
    auto written = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    FakeKvoView again;
    // The memo control is registered before the load, so CollectFromForm below finds it.
    again.controls["memoComment"];
    TKvo reread{again, NewLink()};
    std::string e;
    ASSERT_TRUE(reread.LoadFromFile(path.string(), e)) << e;
    for (const Row& r : rows) {
        SCOPED_TRACE("row " + std::to_string(r.row));
        EXPECT_TRUE(written(r.line)) << r.line;
        // The row read back must equal the cells set, leading zeros in values included.
        EXPECT_EQ(again.grid[r.row], r.cells);
    }
    for (const Box& b : boxes) {
        const std::string box = "CheckBox" + std::to_string(b.number);
        SCOPED_TRACE(box);
        EXPECT_TRUE(written(b.line)) << b.line;
        EXPECT_EQ(again[box].text, b.caption);
        // Each of these boxes is shown after the load, not only filled in.
        EXPECT_TRUE(again[box].visible);
        EXPECT_EQ(again[box].checked, b.checked);
    }
    // Collected from the reloaded view, the image equals the one the save made.
    ASSERT_TRUE(reread.CollectFromForm(e)) << e;
    EXPECT_EQ(reread.SettingsImage, saved);
}

// Long captions, names that begin with digits and a comment line that begins like a section:
// a load and a save, twice, give the same bytes and the same model.
TEST_F(KvoFileWriter, EdgeFileLoadsAndSavesToTheSameBytesAndModel)
{
    std::string text = platform::Cp1250ToUtf8(FileBytes(kGolden));
    auto replace = [&text](const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        // An ASSERT in a lambda returning void ends only the lambda; the SCOPED_TRACE-free message
        // names the text that was missing.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    // Comment lines that look like section headers, in lower and mixed case, follow the comment's
    // first line.
    replace("Uwagi;\r\n", "Uwagi;\r\nporty: bez zmian\r\nNastawy zmienione 12.12\r\nzdarzenia: 3\r\n");
    replace(" 5               czas5        50       ms", " 5 1-fazowe zabezpieczenie ziemne        50       ms");
    replace("805           nast_SZR5  1", "805 2-gi stopien zabezpieczenia  1");
    // Everything from the ports header to the end of the file is cut off.
    text.erase(text.find("Porty:"));
    const fs::path path = dir / "KVO042.txt";
    // Written as code page 1250, so the file on disk is what the model reads and the reference
    // every later save must equal.
    std::ofstream(path, std::ios::binary) << platform::Utf8ToCp1250(text);
    const std::string bytes = FileBytes(path);

    // The model as the window shows it.
    auto snapshot = [](const TKvo& k, const FakeKvoView& v) {
        // Version, section flags, comment, every grid cell, every control and both name tables,
        // flattened into strings in a fixed order.
        std::vector<std::string> items = {std::to_string(k.Version)};
        for (bool flag : k.SectionsInFile)
            items.push_back(flag ? "1" : "0");
        items.insert(items.end(), k.Comment.begin(), k.Comment.end());
        for (const auto& row : v.grid)
            items.insert(items.end(), row.begin(), row.end());
        // Copied into a std::map so controls are listed sorted by name, whatever order the view
        // keeps them in.
        const std::map<std::string, HeadlessKvoView::Control> controls(v.controls.begin(), v.controls.end());
        for (const auto& [name, c] : controls)
            items.push_back(name + "|" + c.text + "|" + (c.visible ? "v" : "") + (c.checked ? "x" : ""));
        items.insert(items.end(), KvoNames().StateNames.begin(), KvoNames().StateNames.end());
        items.insert(items.end(), KvoNames().CauseNames.begin(), KvoNames().CauseNames.end());
        return items;
    };
    std::vector<std::string> first;
    // Each round starts from reset names and a fresh view and model, and loads the file the
    // previous round saved.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        KvoNames().Reset();
        FakeKvoView v;
        v.grid[0] = {"Nastawa", "Wartość", "Jednostka"};
        TKvo k{v, NewLink()};
        std::string e;
        ASSERT_TRUE(k.LoadFromFile(path.string(), e)) << e;
        v["memoComment"].text = CommentMemoText(k.Comment);
        EXPECT_EQ(k.Version, 2);
        EXPECT_EQ(v.grid[5][0], "1-fazowe zabezpieczenie ziemne");
        EXPECT_EQ(v["CheckBox805"].text, "2-gi stopien zabezpieczenia");
        EXPECT_TRUE(v["CheckBox805"].checked);
        // Round 0 records the snapshot; round 1 must match it after a full load and save in
        // between.
        if (round == 0)
            first = snapshot(k, v);
        else
            EXPECT_EQ(snapshot(k, v), first);
        ASSERT_TRUE(k.SaveToFile(path.string(), e)) << e;
        EXPECT_TRUE(FileBytes(path) == bytes) << "the saved file differs from the one loaded";
        // Tied by the message to box 805, which the replaced line above checks.
        EXPECT_EQ(k.SettingsRegister(801) & 16, 16) << "box 805 stays checked";
    }
}

// What each case sets up on a model without a loaded file, and lines the saved file must hold
// (in this order, not necessarily next to each other) or must not hold.
struct LayoutCase {
    // The case's name, shown by SCOPED_TRACE.
    const char* name;
    // Runs on a model that has loaded no file, before the save.
    std::function<void(TKvo&, FakeKvoView&)> setUp;
    // Each must match a whole line, found after the previous one.
    std::vector<std::string> present;
    // None of these may match any whole line.
    std::vector<std::string> absent;
};

TEST_F(KvoFileWriter, LayoutFollowsTheFieldRules)
{
    // Marks the listed sections as present in the file, then sets the version.
    auto sections = [](TKvo& k, std::initializer_list<TKvoSection> list, std::uint8_t version) {
        for (TKvoSection s : list)
            k.SectionsInFile[s] = true;
        k.SetVersion(version, true);
    };
    // Rows 1 to 20 get the name "tN", the value N*10 and the unit "ms".
    auto times = [](FakeKvoView& v) {
        for (int row = 1; row <= 20; ++row)
            v.grid[row] = {"t" + std::to_string(row), std::to_string(row * 10), "ms"};
    };
    const std::string rule52(52, '-');
    const std::vector<LayoutCase> cases = {
        {"no sections: header and comment only",
         [](TKvo& k, FakeKvoView& v) {
             k.SerialNumber = 5;
             // In the expected lines "a:b" keeps its inner colon, "koniec:" and ":" end in ';'
             // instead, and "-----" gets a blank before it.
             v["memoComment"].text = "a:b\nkoniec:\n-----\n:";
         },
         {"KVO 005", "", rule52, "Komentarz:", "a:b", "koniec;", " -----", ";", std::string(121, '-')},
         {"Nastawy:", "Zezwolenia:", "Zdarzenia:", "Porty:"}},
        {"serial number 0",
         [](TKvo& k, FakeKvoView&) { k.SerialNumber = 0; }, {"KVO 000"}, {}},
        {"serial number 1234", [](TKvo& k, FakeKvoView&) { k.SerialNumber = 1234; }, {"KVO 1234"}, {}},
        {"row widths and long names",
         [&](TKvo& k, FakeKvoView& v) {
             sections(k, {secNastawy}, 0);
             times(v);
             v.grid[1][0] = "czas załączenia";
             v.grid[2][0] = std::string(20, 'n');
             // Names and units count characters, not UTF-8 bytes: ten Polish letters get ten
             // blanks before them, as " 6          ąęśćżźółńĄ".
             v.grid[6] = {"ąęśćżźółńĄ", "00000000000150", "min"};
             // An empty unit still fills its nine places with blanks, as the expected row 18 line
             // shows.
             v.grid[18][2] = "";
         },
         {"", "Nastawy:", "               Nastawa   WartośćJednostka",
          " 1     czas załączenia        10       ms", " 2nnnnnnnnnnnnnnnnnnnn        20       ms",
          " 6          ąęśćżźółńĄ  00000000000150      min", "10                 t10       100       ms",
          "18                 t18       180         ", "20                 t20       200       ms", rule52},
         {}},
        {"permissions: enabled boxes only, caption right-aligned",
         [&](TKvo& k, FakeKvoView& v) {
             sections(k, {secZezwolenia}, 0);
             v["CheckBox805"].text = "nast_SZR5";
             v["CheckBox805"].checked = true;
             // A disabled box is left out even when it is checked, so no "806" line may appear.
             v["CheckBox806"].enabled = false;
             v["CheckBox806"].checked = true;
             v["CheckBox807"].text = "podpis dłuższy niż dwadzieścia";
             v["CheckBox910"].text = "Łącz";
         },
         {"Zezwolenia:", "801                      0", "805           nast_SZR5  1",
          "807podpis dłuższy niż dwadzieścia  0", "910                Łącz  0", "0 " + std::string(55, '-')},
         {"806                      1", "Blokady:"}},
        {"names: empty state and cause names",
         [&](TKvo& k, FakeKvoView&) {
             sections(k, {secZdarzenia}, 0);
             // Only entry 0 of each table gets a name; the others stay empty.
             KvoNames().StateNames[0] = "Pierwszy";
             KvoNames().CauseNames[0] = "Przyczyna";
         },
         {"Zdarzenia:", "1\tPierwszy", "2\t", "160\t", "1001       Przyczyna", "1002       ",
          "1064       ", "0        " + rule52},
         {}},
        {"ports of version 3",
         [&](TKvo& k, FakeKvoView& v) {
             sections(k, {secNastawy, secZezwolenia, secZdarzenia, secPorty}, 3);
             times(v);
             v["Port1_bps"].text = "19200";
             v["Port1_par"].text = "Brak";
             v["Port1_adr"].text = "1";
             v["Port2_bps"].text = "9600";
             v["Port2_par"].text = "Parzysta";
             v["Port2_adr"].text = "17";
         },
         {"Nastawy:", "Zezwolenia:", "Zdarzenia:", "Porty:", "11 19200", "12 Brak", "13 1", "21 9600",
          "22 Parzysta", "23 17", rule52},
         {}},
        {"ports dropped below version 2, test section never written",
         [&](TKvo& k, FakeKvoView& v) {
             // Version 1 drops the ports section even though it is flagged, and the test section
             // is never written at any version.
             sections(k, {secNastawy, secZezwolenia, secPorty, secTest}, 1);
             times(v);
         },
         {"Nastawy:", "Zezwolenia:"},
         {"Porty:", "Test we-wy:", "11 "}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        KvoNames().Reset();
        FakeKvoView v;
        // Each case starts with a registered memo control and the header row, as the fixture's
        // SetUp gives it.
        v.controls["memoComment"];
        v.grid[0] = {"Nastawa", "Wartość", "Jednostka"};
        TKvo k{v, NewLink()};
        c.setUp(k, v);
        // One name for all cases; each save writes over the file the last case saved.
        const fs::path path = dir / "KVO005.txt";
        std::string e;
        ASSERT_TRUE(k.SaveToFile(path.string(), e)) << e;
        const std::vector<std::string> lines = ReadLines(path);
        auto at = lines.begin();
        // Each wanted line is searched for after the previous match, so present lines must appear
        // in order, and repeated ones, as "", are each found again further on.
        for (const std::string& want : c.present) {
            at = std::find(at, lines.end(), want);
            ASSERT_NE(at, lines.end()) << "missing or out of order: [" << want << "]";
            ++at;
        }
        for (const std::string& unwanted : c.absent)
            EXPECT_EQ(std::find(lines.begin(), lines.end(), unwanted), lines.end()) << unwanted;
        // The save touched no control name the view does not know.
        EXPECT_TRUE(v.unknown.empty());
    }
}

TEST_F(KvoFileWriter, FailedSaveLeavesTheTargetAsItWas)
{
    struct Case {
        // Names a line by its start, the way FailingStream matches it.
        const char* failAt;  // first line the temporary file refuses; empty: a real failure
        // Runs after the load to make the save fail without a refused line.
        std::function<void(TestKvo&, FakeKvoView&, const fs::path&)> breakIt;
        // Empty means no log line is checked.
        const char* logged;  // a log line that must begin with this text
    };
    const std::vector<Case> cases = {
        {"KVO 042", {}, "Nieudana próba zapisu do pliku "},
        {"Komentarz:", {}, ""},
        {" 5", {}, "Błąd zapisu nastaw PC"},
        {"805", {}, "Błąd zapisu sekcji Zezwolenia/Blokady"},
        {"0 ---", {}, "Błąd zapisu sekcji Zezwolenia/Blokady"},
        {"1001", {}, "Błąd zapisu sekcji Zdarzenia"},
        {"23 ", {}, "Błąd zapisu sekcji porty"},
        {"", [](TestKvo&, FakeKvoView&, const fs::path& d) { fs::create_directory(d / "KVO042.~txt"); },
         "Nieudana próba zapisu do pliku "},
        {"", [](TestKvo&, FakeKvoView& v, const fs::path&) { v.grid[4][1] = ""; }, ""},
        {"", [](TestKvo&, FakeKvoView& v, const fs::path&) { v["Port2_bps"].text = "14400"; }, ""},
    };
    const fs::path path = dir / "KVO042.txt";
    // A small file that differs from anything the model would write, so any change to it shows.
    const std::string before = "KVO 042\r\n\r\nKomentarz:\r\nstara wersja\r\n";
    std::ofstream(path, std::ios::binary) << before;

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("fail at [") + c.failAt + "]");
        FakeKvoView v;
        v.controls["memoComment"];
        TestKvo k{v, NewLink()};
        std::string e;
        // Each case loads the golden file into a fresh model, then saves to a different path.
        ASSERT_TRUE(k.LoadFromFile(kGolden.string(), e)) << e;
        // Set after the load, because CreateSaveFile reads it only when the save opens its file.
        k.failAt = c.failAt;
        if (c.breakIt)
            c.breakIt(k, v, dir);
        // Cleared so only lines from this save are searched.
        v.log.clear();
        e = "stale";
        EXPECT_FALSE(k.SaveToFile(path.string(), e));
        EXPECT_EQ(e, "Błąd zapisu");
        // After a failed save the caption carries the name followed by '*'.
        EXPECT_EQ(v.caption, "KVO [" + path.string() + "*]");
        EXPECT_EQ(v.dialogs.beeps, 1);
        EXPECT_EQ(k.FileName(), path.string());
        // The target existed before the save, so it stays known as a saved file.
        EXPECT_EQ(k.SaveTarget().State(), TSaveTargetState::Saved);
        EXPECT_EQ(FileBytes(path), before);
        // An empty prefix skips the log check.
        if (*c.logged) {
            EXPECT_TRUE(std::any_of(v.log.begin(), v.log.end(),
                                    [&](const std::string& l) { return l.starts_with(c.logged); }))
                << c.logged;
        }
        // Removes the temporary file, or the directory made by a case, so the next case starts
        // without it.
        fs::remove_all(dir / "KVO042.~txt");
    }

    // A file that the failed save did not make is taken as new: put in place later, it is asked
    // about before "Zapisz plik" writes over it.
    FakeKvoView v;
    v.controls["memoComment"];
    TestKvo k{v, NewLink()};
    std::string e;
    ASSERT_TRUE(k.LoadFromFile(kGolden.string(), e)) << e;
    // Refusing the first line makes the save fail before anything else is written.
    k.failAt = "KVO 042";
    const fs::path absent = dir / "KVO043.txt";
    EXPECT_FALSE(k.SaveToFile(absent.string(), e));
    // The target did not exist before this save, so it is still taken as new.
    EXPECT_EQ(k.SaveTarget().State(), TSaveTargetState::New);
    std::ofstream(absent, std::ios::binary) << "kopia";
    // The question is answered No, so the model may not write over the file put in place later.
    v.dialogs.ExpectMessage("Uwaga", TMsgResult::No, "Plik " + absent.string() + " już istnieje. Zastąpić go?");
    EXPECT_FALSE(k.SaveTarget().MayWriteTarget());
    EXPECT_EQ(FileBytes(absent), "kopia");
}

// The temporary file is never the target itself: a save there, or through a link to it, is refused
// and leaves the file as it was.
TEST_F(KvoFileWriter, TheTemporaryFileIsNeverTheTarget)
{
    const fs::path temp = dir / "KVO042.~txt";
    std::ofstream(temp, std::ios::binary) << "stary plik";
    // The link at the settings name points at that name's own temporary file, so both paths end at
    // one file.
    fs::create_symlink(temp, dir / "KVO042.txt");
    for (const fs::path& target : {temp, dir / "KVO042.txt"}) {
        SCOPED_TRACE(target.string());
        FakeKvoView v;
        v.controls["memoComment"];
        TKvo k{v, NewLink()};
        std::string e;
        // Each case loads the golden file into a fresh model before the refused save.
        ASSERT_TRUE(k.LoadFromFile(kGolden.string(), e)) << e;
        EXPECT_FALSE(k.SaveToFile(target.string(), e));
        EXPECT_EQ(e, "Błąd zapisu");
        EXPECT_EQ(FileBytes(temp), "stary plik");
        // The refusal is logged with the target's name, in both the direct and the linked case.
        EXPECT_TRUE(v.Logged("Nieudana próba zapisu do pliku " + target.string() +
                             " (plik tymczasowy zapisu byłby tym samym plikiem)"));
    }
}

// What stands at the file's names: a link at the temporary name is replaced, not followed; a
// linked settings file is written through its link; a read-only one is refused.
TEST_F(KvoFileWriter, LinksAndReadOnlyFilesAtTheSaveNames)
{
    const fs::path path = dir / "KVO042.txt";
    fs::copy_file(kGolden, path);
    Load(path);

    const fs::path victim = dir / "victim";
    std::ofstream(victim) << "keep";
    // A link at the temporary name that points at another file.
    fs::create_symlink(victim, dir / "KVO042.~txt");
    ASSERT_TRUE(Save(path)) << err;
    EXPECT_EQ(FileBytes(victim), "keep");
    // The save put a real file at the temporary name, so the link is gone and its target
    // untouched.
    EXPECT_FALSE(fs::is_symlink(dir / "KVO042.~txt"));

    const fs::path real = dir / "real.txt";
    const fs::path link = dir / "KVO043.txt";
    std::ofstream(real) << "old";
    // Here the settings name itself is a link, and the save writes the file it points to.
    fs::create_symlink(real, link);
    ASSERT_TRUE(Save(link)) << err;
    EXPECT_TRUE(fs::is_symlink(link));
    // The model still holds the golden file's load, so the linked file gets exactly the golden
    // bytes.
    EXPECT_EQ(FileBytes(real), FileBytes(kGolden));

    // Only read permissions are left, so no one may write the file.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string before = FileBytes(path);
    EXPECT_FALSE(Save(path));
    EXPECT_EQ(FileBytes(path), before);
    // The count covers the whole test; the saves before this one succeeded without a beep.
    EXPECT_EQ(view.dialogs.beeps, 1);
}

// Two windows saving one settings file at once: every save succeeds, and the file always holds
// one of the two contents whole, never the other window's half-written temporary file.
TEST_F(KvoFileWriter, TwoProcessesSavingOneFileDoNotBreakEachOther)
{
    const fs::path path = dir / "KVO042.txt";
    fs::copy_file(kGolden, path);
    Load(path);
    // Two comments of different lengths give two different file contents.
    const std::string comments[] = {"pierwsze okno", std::string(2000, 'x')};
    std::string contents[2];
    // Each content is first made by a save in this process alone, so the concurrent saves can be
    // compared with it.
    for (int c = 0; c < 2; ++c) {
        view["memoComment"].text = comments[c];
        ASSERT_TRUE(Save(path)) << err;
        contents[c] = FileBytes(path);
    }
    ASSERT_NE(contents[0], contents[1]);

    // Runs the lambda in two processes, with c 0 and 1, and returns each one's count of failed
    // rounds.
    const auto failures = FailuresInTwoProcesses([&](int c) {
        // A save that fails, or a file that is not one of the two contents whole, counts.
        view["memoComment"].text = comments[c];
        int failed = 0;
        // Each process saves 300 times, then checks the file it can read.
        for (int i = 0; i < 300; ++i) {
            // Cleared each round, so the last log line belongs to this save.
            view.log.clear();
            std::string bytes;
            if (!Save(path)) {
                // Only the first failure is printed, so the output stays short.
                if (++failed == 1 && !view.log.empty())
                    std::fprintf(stderr, "%s\n", view.log.back().c_str());
            } else if (!platform::ReadWholeFile(path.string(), bytes) ||
                       (bytes != contents[0] && bytes != contents[1])) {
                if (++failed == 1)
                    std::fprintf(stderr, "the file holds %zu bytes, neither content\n", bytes.size());
            }
        }
        return failed;
    });
    EXPECT_EQ(failures, (std::array<int, 2>{0, 0})) << "failed saves of each process";
    // After both processes finish, the target and the temporary file each hold one content whole.
    for (const fs::path& file : {path, dir / "KVO042.~txt"}) {
        const std::string bytes = FileBytes(file);
        EXPECT_TRUE(bytes == contents[0] || bytes == contents[1]) << file;
    }
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    // No other file is left in the directory, only the target and its temporary name.
    EXPECT_EQ(names, (std::set<std::string>{"KVO042.txt", "KVO042.~txt"}));
}

// A file whose comment holds a section's header reads whole; saved, that line ends in ';' and
// the rest of the file is written as it was, the permission bits collected into the image.
TEST_F(KvoFileWriter, HeaderInTheCommentIsSavedAsACommentLine)
{
    const fs::path path = dir / "KVO042.txt";
    std::string text = FileBytes(kGolden);
    // 12 is the length of "Komentarz:" with its CR LF, so the offset is the start of the first
    // comment line.
    const std::size_t comment = text.find("Komentarz:\r\n") + 12;
    std::string saved = text;
    // The loaded file gets the section header as a comment line; the expected file has it ending
    // in ';'.
    text.insert(comment, "Zezwolenia:\r\n");
    saved.insert(comment, "Zezwolenia;\r\n");
    std::ofstream(path, std::ios::binary) << text;
    Load(path);
    ASSERT_TRUE(Save(path)) << err;
    EXPECT_EQ(FileBytes(path), saved);
    // The same values as the golden file, so the section after the comment was still read whole.
    EXPECT_EQ(kvo.SettingsRegister(801), 1 | 16 | 64);
    EXPECT_EQ(kvo.SettingsRegister(807), 8192);
}

// A character that code page 1250 cannot hold, or a byte that no line holds, is named with its
// line and what the line holds before anything is written: No saves nothing, Yes saves it as '?'
// and logs it, and the file saved opens.
TEST_F(KvoFileWriter, CharactersTheFileCannotHoldAreNamedBeforeTheSave)
{
    struct Case {
        std::function<void(FakeKvoView&)> edit;
        // The file's place named in the question and log, followed by the characters.
        std::string where;  // what the line holds and the character
    };
    const std::vector<Case> cases = {
        {[](FakeKvoView& v) {
             std::string& memo = v["memoComment"].text;
             // Replaces the memo's first line and keeps everything from its first newline on.
             memo = "strzałka → koniec" + memo.substr(memo.find('\n'));
         },
         "komentarz: \"→\" (U+2192)"},
        {[](FakeKvoView& v) { v.grid[3][0] = "czas ✓"; }, "czasy działania, wiersz 3: \"✓\" (U+2713)"},
        {[](FakeKvoView& v) { v["CheckBox801"].text = "Załącz ⇒ SZR ⇒"; }, "podpis zezwolenia 801: \"⇒\" (U+21D2)"},
        {[](FakeKvoView&) { KvoNames().StateNames[4] = "stan 😀"; }, "nazwa stanu 5: \"😀\" (U+1F600)"},
        {[](FakeKvoView&) { KvoNames().CauseNames[2] = "≥ 3, ≤ 5"; },
         "nazwa przyczyny 1003: \"≥\" (U+2265), \"≤\" (U+2264)"},
        // Bytes that no line holds: the reader refuses a NUL, and a CR or LF would end the line.
        {[](FakeKvoView& v) {
             std::string& memo = v["memoComment"].text;
             // Built with an explicit length so both NUL bytes stay in the string.
             memo = std::string("ab\0cd\0", 6) + memo.substr(memo.find('\n'));
         },
         "komentarz: U+0000"},
        {[](FakeKvoView& v) { v.grid[3][0] = "czas\nPorty:"; }, "czasy działania, wiersz 3: U+000A"},
        {[](FakeKvoView& v) { v["CheckBox801"].text = "Załącz\r→\rSZR"; },
         "podpis zezwolenia 801: U+000D, \"→\" (U+2192)"},
    };
    const fs::path path = dir / "KVO042.txt";
    const fs::path tempFile = dir / "KVO042.~txt";
    fs::copy_file(kGolden, path);
    const std::string before = FileBytes(path);

    // Characters that the code page holds say nothing new.
    Load(path);
    // Characters code page 1250 holds; the save goes through with no question asked.
    view["memoComment"].text = "cena 5 € … „cudzysłów” – ‰";
    ASSERT_TRUE(Save(path)) << err;
    // Restores the golden bytes, since the save above changed the comment.
    fs::copy_file(kGolden, path, fs::copy_options::overwrite_existing);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Load(path);
        // Kept so the check below shows that a declined save leaves the caption alone.
        const std::string caption = view.caption;
        c.edit(view);
        // Removes the temporary file the previous save to this name left.
        fs::remove(tempFile);
        view.log.clear();
        // The question is answered No, so nothing is written.
        view.dialogs.ExpectMessage("Uwaga", TMsgResult::No);
        // Saved under another name, so the checks below can tell that no file and no temporary
        // file was made.
        EXPECT_FALSE(Save(dir / "KVO043.txt"));
        // Declining is not an error: err is empty.
        EXPECT_EQ(err, "");
        EXPECT_FALSE(fs::exists(dir / "KVO043.txt"));
        EXPECT_FALSE(fs::exists(dir / "KVO043.~txt"));
        EXPECT_EQ(kvo.FileName(), path.string());
        EXPECT_EQ(view.caption, caption);
        EXPECT_EQ(view.dialogs.beeps, 0);

        ASSERT_FALSE(view.dialogs.Prompts().empty());
        const std::string question = view.dialogs.Prompts().back().text;
        const std::string head = "W pliku nastaw (strona kodowa 1250) nie da się zapisać znaków:\r\nlinia ";
        const std::string tail = ", " + c.where + "\r\nZostaną zapisane jako \"?\". Zapisać plik?";
        ASSERT_TRUE(question.starts_with(head) && question.ends_with(tail)) << question;
        // The line number stands between the fixed start and the case's own end of the question.
        const std::string line = question.substr(head.size(), question.size() - head.size() - tail.size());
        EXPECT_TRUE(Logged("Nie zapisano pliku " + (dir / "KVO043.txt").string() +
                           ": znaki, których nie da się zapisać w pliku nastaw:"));
        // The log names the same line and characters as the question.
        EXPECT_TRUE(Logged("  linia " + line + ", " + c.where));

        // Answered Yes this time, and the question must be the same text as before.
        view.dialogs.ExpectMessage("Uwaga", TMsgResult::Yes, question);
        ASSERT_TRUE(Save(path)) << err;
        EXPECT_TRUE(Logged("Zapis nastaw do pliku " + path.string() +
                           ": znaki, których nie da się zapisać w pliku nastaw, zapisane jako \"?\":"));
        // What was saved opens. The line named holds the '?'; the rest of the file is as before.
        std::string loadErr;
        EXPECT_TRUE(kvo.LoadFromFile(path.string(), loadErr)) << loadErr;
        const std::vector<std::string> lines = ReadLines(path);
        // Line numbers start at 1, so the line is lines[number - 1].
        const std::size_t number = std::stoul(line);
        ASSERT_LE(number, lines.size());
        EXPECT_NE(lines[number - 1].find('?'), std::string::npos) << lines[number - 1];
        const std::vector<std::string> old = ReadLines(kGolden);
        // The saved file has as many lines as the golden one, so a character that would end a line
        // was written as '?' and split nothing.
        ASSERT_EQ(lines.size(), old.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i + 1 != number) {
                EXPECT_EQ(lines[i], old[i]) << i + 1;
            }
        }
        // Restores the golden bytes for the next case.
        fs::copy_file(kGolden, path, fs::copy_options::overwrite_existing);
    }
    EXPECT_EQ(FileBytes(path), before);
}

// Nothing the reader would refuse is written: a line or a file past its bounds, counted in the
// file's own bytes (one a character), is named before anything is written. Up to the bounds the
// saved file opens again.
TEST_F(KvoFileWriter, SaveStaysWithinTheBoundsOfTheReader)
{
    const fs::path path = dir / "KVO042.txt";
    const std::string golden = FileBytes(kGolden);
    // The file's size without a comment, to build comments that bring it to a given size.
    fs::copy_file(kGolden, path);
    Load(path);
    // An empty memo writes no comment, giving the file's size and line count without one.
    view["memoComment"].text = "";
    ASSERT_TRUE(Save(path)) << err;
    const std::size_t withoutComment = FileBytes(path).size();
    const std::size_t linesWithoutComment = ReadLines(path).size();
    // count lines of "x"; 3 gives "x\nx\nx".
    auto commentOfLines = [](std::size_t count) {
        std::string memo = "x";
        for (std::size_t i = 1; i < count; ++i)
            memo += "\nx";
        return memo;
    };
    // Each full line is MaxSettingsLine bytes plus CR LF; the rest goes into a last line of
    // bytes-2 x. For a bound L, L+12 gives one full line and a last line of 8 x, so the file grows
    // by exactly L+12.
    auto commentOfBytes = [](std::size_t bytes) {  // lines with their CR LF
        std::string memo;
        for (; bytes > MaxSettingsLine + 2; bytes -= MaxSettingsLine + 2)
            memo += std::string(MaxSettingsLine, 'x') + "\n";
        return memo + std::string(bytes - 2, 'x');
    };
    // MaxSettingsLine characters of two UTF-8 bytes each, but one byte each in the file, so this
    // line sits exactly at the bound.
    std::string wide;
    for (std::size_t i = 0; i < MaxSettingsLine; ++i)
        wide += "ą";
    const std::string line = std::string(MaxSettingsLine, 'u');
    const std::string bound = std::to_string(MaxSettingsLine);

    struct Case {
        const char* what;
        std::function<void(FakeKvoView&)> edit;
        std::string refusal;  // after the file's name; empty: saved
    };
    const Case cases[] = {
        {"a line at the bound, of characters of two UTF-8 bytes", [&](FakeKvoView& v) { v["memoComment"].text = wide; }, {}},
        {"a comment line past it", [&](FakeKvoView& v) { v["memoComment"].text = line + "u"; },
         ": linia 5 (komentarz) miałaby " + std::to_string(MaxSettingsLine + 1) +
             " znaków, a linia pliku nastaw może mieć najwyżej " + bound},
        // Written with a blank before it, so that it does not end the comment.
        {"a rule at the bound in the comment", [&](FakeKvoView& v) { v["memoComment"].text = "a\n" + std::string(MaxSettingsLine, '-'); },
         ": linia 6 (komentarz) miałaby " + std::to_string(MaxSettingsLine + 1) +
             " znaków, a linia pliku nastaw może mieć najwyżej " + bound},
        {"a state name", [&](FakeKvoView&) { KvoNames().StateNames[4] = line; },
         ": linia 151 (nazwa stanu 5) miałaby " + std::to_string(MaxSettingsLine + 2) +
             " znaków, a linia pliku nastaw może mieć najwyżej " + bound},
        {"a file at its bound on bytes",
         [&](FakeKvoView& v) { v["memoComment"].text = commentOfBytes(MaxSettingsFile - withoutComment); }, {}},
        {"a file at the bound on its lines",
         [&](FakeKvoView& v) { v["memoComment"].text = commentOfLines(MaxSettingsLines - linesWithoutComment); }, {}},
        {"a file past it",
         [&](FakeKvoView& v) { v["memoComment"].text = commentOfLines(MaxSettingsLines - linesWithoutComment + 1); },
         ": plik miałby " + std::to_string(MaxSettingsLines + 1) + " linii, a plik nastaw może mieć najwyżej " +
             std::to_string(MaxSettingsLines)},
        {"a file past its bound on bytes",
         [&](FakeKvoView& v) { v["memoComment"].text = commentOfBytes(MaxSettingsFile - withoutComment + 1); },
         ": plik miałby " + std::to_string(MaxSettingsFile + 1) + " bajtów, a plik nastaw może mieć najwyżej " +
             std::to_string(MaxSettingsFile)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the golden file, no temporary file and reset names.
        fs::copy_file(kGolden, path, fs::copy_options::overwrite_existing);
        fs::remove(dir / "KVO042.~txt");
        KvoNames().Reset();
        Load(path);
        c.edit(view);
        // Kept before the save, to compare the comment read back.
        const std::string memo = view["memoComment"].text;
        if (!c.refusal.empty()) {
            EXPECT_FALSE(Save(path));
            EXPECT_EQ(err, "Nie zapisano pliku " + path.string() + c.refusal);
            EXPECT_TRUE(Logged(err));
            EXPECT_EQ(FileBytes(path), golden);
            // A refused save creates no temporary file either.
            EXPECT_FALSE(fs::exists(dir / "KVO042.~txt"));
            EXPECT_EQ(kvo.FileName(), path.string());
            continue;
        }
        ASSERT_TRUE(Save(path)) << err;
        FakeKvoView again;
        TKvo reread{again, NewLink()};
        std::string loadErr;
        ASSERT_TRUE(reread.LoadFromFile(path.string(), loadErr)) << loadErr;
        // The comment read back must equal the memo's lines.
        EXPECT_TRUE(reread.Comment == MemoLines(memo));
    }
}

// A long list names ten lines, and ten characters of a line, and says how much more there is. A
// line of very many distinct characters is asked about at once: no more than the list names are
// collected (searching all of them took almost a minute; bench/SettingsFileBench.cpp measures it).
TEST_F(KvoFileWriter, ListOfCharactersTheFileCannotHoldIsCut)
{
    const fs::path path = dir / "KVO042.txt";
    fs::copy_file(kGolden, path);
    Load(path);
    std::string memo;
    // 100000 distinct characters from U+10000 on, none of which code page 1250 holds, all on one
    // comment line.
    for (char32_t c = 0x10000; c < 0x10000 + 100000; ++c)
        platform::Utf8Append(memo, c);
    // Eleven more lines holding "→", numbered 6 to 16.
    for (int i = 0; i < 11; ++i)
        memo += "\n→";
    view["memoComment"].text = memo;
    std::string question = "W pliku nastaw (strona kodowa 1250) nie da się zapisać znaków:\r\nlinia 5, komentarz:";
    for (char32_t c = 0x10000; c < 0x10000 + 10; ++c) {
        question += c == 0x10000 ? " \"" : ", \"";
        platform::Utf8Append(question, c);
        // Four hex digits at least; U+10000 and up print five.
        question += "\" (U+" + fmt::format("{:04X}", static_cast<std::uint32_t>(c)) + ")";
    }
    question += ", …";
    for (int line = 6; line <= 14; ++line)
        question += "\r\nlinia " + std::to_string(line) + ", komentarz: \"→\" (U+2192)";
    question += "\r\n… i w 2 dalszych liniach\r\nZostaną zapisane jako \"?\". Zapisać plik?";
    // The whole question text must match, and it is answered No.
    view.dialogs.ExpectMessage("Uwaga", TMsgResult::No, question);
    EXPECT_FALSE(Save(path));
    EXPECT_EQ(FileBytes(path), FileBytes(kGolden));
}
