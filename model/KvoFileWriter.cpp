// The settings text file writer of TKvo: code page 1250, CR LF, fields counted in characters.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "model/ControlNames.h"
#include "model/DialogService.h"
#include "model/KvoNameTables.h"
#include "model/KvoRoutines.h"
#include "model/KvoView.h"
#include "model/SectionHeaders.h"
#include "model/SettingsFileLines.h"
#include "model/nastawy.h"
#include "platform/Cp1250.h"
#include "platform/Stream.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

using platform::PadLeft;

namespace {

const std::string kRule52(52, '-');
const std::string kRule121(121, '-');
const std::string kRulePermissions = "0 " + std::string(55, '-');
const std::string kRuleEvents = "0" + std::string(8, ' ') + std::string(52, '-');

// The question names at most this many lines, and characters of a line.
constexpr std::size_t kListed = 10;

// Text as the bytes of a line of the file: each character that code page 1250 lacks, and each
// byte that no line holds, becomes '?' and is added to Lost, in order.
std::string LineBytes(std::string_view text, std::vector<char32_t>& lost)
{
    std::string bytes;
    for (;;) {
        const auto refused = std::find_if(text.begin(), text.end(), IsRefusedLineByte);
        bytes += platform::Utf8ToCp1250(text.substr(0, static_cast<std::size_t>(refused - text.begin())), lost);
        if (refused == text.end())
            return bytes;
        lost.push_back(static_cast<unsigned char>(*refused));
        bytes += '?';
        text.remove_prefix(static_cast<std::size_t>(refused - text.begin()) + 1);
    }
}

// The lines a save would write, taken as text before anything is written: each character that
// the file cannot hold, with the line it stands in and what that line holds; the size of the
// file in bytes and lines, and its first line longer than the reader takes.
class CharacterCheck final : public platform::Stream {
public:
    struct Line {
        std::size_t number;  // 1-based line of the file
        std::string what;
        std::vector<char32_t> characters;  // each once, in order; one more than are named at most
    };

    void Take(const std::string& text)
    {
        ++number_;
        // The writer writes these headers only as the headers of their sections.
        for (const char* header : {"Komentarz:", "Nastawy:", "Zezwolenia:", "Zdarzenia:", "Porty:"})
            if (text == header)
                section_ = header;
        std::vector<char32_t> found;
        const std::size_t bytes = LineBytes(text, found).size();
        fileBytes_ += bytes + 2;  // CR LF
        if (IsOverlongLine(bytes) && longLine_.number == 0)
            longLine_ = {number_, What(text), bytes};
        if (found.empty())
            return;
        Line line{number_, What(text), {}};
        // Collecting stops where the list does, so a long line is searched in linear time.
        for (std::size_t i = 0; i < found.size() && line.characters.size() <= kListed; ++i)
            if (std::find(line.characters.begin(), line.characters.end(), found[i]) == line.characters.end())
                line.characters.push_back(found[i]);
        lines_.push_back(std::move(line));
    }
    const std::vector<Line>& Lines() const { return lines_; }

    // Why the reader would refuse the file; empty when it would not.
    std::string OverBound() const
    {
        if (longLine_.number != 0)
            return "linia " + std::to_string(longLine_.number) + " (" + longLine_.what + ") miałaby " +
                   std::to_string(longLine_.bytes) + " znaków, a linia pliku nastaw może mieć najwyżej " +
                   std::to_string(MaxSettingsLine);
        if (number_ > MaxSettingsLines)
            return "plik miałby " + std::to_string(number_) + " linii, a plik nastaw może mieć najwyżej " +
                   std::to_string(MaxSettingsLines);
        if (fileBytes_ > MaxSettingsFile)
            return "plik miałby " + std::to_string(fileBytes_) +
                   " bajtów, a plik nastaw może mieć najwyżej " + std::to_string(MaxSettingsFile);
        return {};
    }

    std::int64_t Size() const override { return 0; }
    std::int64_t Position() const override { return 0; }
    std::int64_t Seek(std::int64_t, platform::SeekOrigin) override { return 0; }
    std::size_t Read(void*, std::size_t) override { return 0; }
    bool Write(const void*, std::size_t) override { return true; }
    bool Truncate() override { return true; }
    using Stream::Write;

private:
    // What a line of the current section holds, by its leading number.
    std::string What(const std::string& text) const
    {
        std::int32_t code = 0;
        std::string rest;
        SplitCodeLine(text, code, rest);
        const std::string n = std::to_string(code);
        if (section_ == "Komentarz:")
            return "komentarz";
        if (section_ == "Nastawy:")
            return code >= 1 && code <= 20 ? "czasy działania, wiersz " + n : "czasy działania, nagłówek tabeli";
        if (section_ == "Zezwolenia:")
            return "podpis zezwolenia " + n;
        if (section_ == "Zdarzenia:")
            return code > 1000 ? "nazwa przyczyny " + n : "nazwa stanu " + n;
        if (section_ == "Porty:")
            return "ustawienia portów";
        return "nagłówek pliku";
    }

    struct LongLine {
        std::size_t number = 0;  // none
        std::string what;
        std::size_t bytes = 0;
    };

    std::size_t number_ = 0;
    std::string section_;
    std::vector<Line> lines_;
    std::size_t fileBytes_ = 0;
    LongLine longLine_;
};

// One line in code page 1250 with its CR LF; False when the stream refused any of it.
bool PutLine(platform::Stream& out, const std::string& line)
{
    if (auto* check = dynamic_cast<CharacterCheck*>(&out)) {
        check->Take(line);
        return true;
    }
    std::vector<char32_t> lost;  // named by the check before the save
    std::string bytes = LineBytes(line, lost);
    bytes += "\r\n";
    return out.Write(bytes);
}

// "→" (U+2192); a control character by its number alone: U+0000
std::string CharacterText(char32_t c)
{
    if (c < 0x20)
        return fmt::format("U+{:04X}", static_cast<std::uint32_t>(c));
    std::string text = "\"";
    platform::Utf8Append(text, c);
    return text + "\" (" + fmt::format("U+{:04X}", static_cast<std::uint32_t>(c)) + ")";
}

// One line of the list: where, what, and the characters, at most kListed of each.
std::vector<std::string> LostCharacterList(const std::vector<CharacterCheck::Line>& lines)
{
    std::vector<std::string> list;
    for (std::size_t i = 0; i < lines.size() && i < kListed; ++i) {
        const CharacterCheck::Line& line = lines[i];
        std::string text = "linia " + std::to_string(line.number) + ", " + line.what + ":";
        for (std::size_t k = 0; k < line.characters.size() && k < kListed; ++k)
            text += (k ? ", " : " ") + CharacterText(line.characters[k]);
        if (line.characters.size() > kListed)
            text += ", …";
        list.push_back(std::move(text));
    }
    if (lines.size() > kListed)
        list.push_back("… i w " + std::to_string(lines.size() - kListed) + " dalszych liniach");
    return list;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Appends Text right-aligned in Width, kept apart from the text before it as the reader splits
// the line: from a text column by two blanks, from the leading number by one where Text begins
// with a digit. A text that fits its column keeps the column's layout.
void AppendColumn(std::string& line, const std::string& text, std::size_t width, bool afterNumber)
{
    std::string field = PadLeft(text, width);
    const std::size_t end = line.find_last_not_of(" \t");
    const std::size_t start = field.find_first_not_of(" \t");
    if (end != std::string::npos && start != std::string::npos) {
        const std::size_t blanks = line.size() - 1 - end + start;
        const std::size_t gap = afterNumber ? (IsDigit(field[start]) ? 1 : 0) : 2;
        if (blanks < gap)
            field.insert(0, gap - blanks, ' ');
    }
    line += field;
}

// The system's reason without the path that the stream puts before it.
std::string Reason(const std::string& text, const std::string& path)
{
    if (text.empty())
        return "błąd zapisu";
    const std::string prefix = path + ": ";
    return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text;
}

std::string LastError(const platform::Stream& out)
{
    const auto* file = dynamic_cast<const platform::FileStream*>(&out);
    return file ? file->LastError() : std::string();
}

// The temporary file would be the target itself: its name, or a link to it or from it. The
// temporary file is held open while the target is looked up: another save may meanwhile replace
// both, and the number of a file let go is soon given to a new one.
bool IsTarget(const std::string& tempName, const std::string& fileName)
{
    if (tempName == fileName)
        return true;
    const int fd = ::open(tempName.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat temp {}, target {};
    const bool same = ::fstat(fd, &temp) == 0 && ::stat(fileName.c_str(), &target) == 0 &&
                      temp.st_dev == target.st_dev && temp.st_ino == target.st_ino;
    ::close(fd);
    return same;
}

bool FinishFile(platform::Stream& out, std::string& err)
{
    // A file stream must reach the disk and close cleanly; other streams have nothing to do.
    if (auto* file = dynamic_cast<platform::FileStream*>(&out))
        return file->Sync(&err) && file->Close(&err);
    return true;
}

// Passes everything to the temporary file and keeps a copy of what it took: the target is
// written from that copy, as another save of the same file may take the temporary name at any
// moment.
class CopyingStream final : public platform::Stream {
public:
    explicit CopyingStream(std::unique_ptr<platform::Stream> file) : file_(std::move(file)) {}

    platform::Stream& File() { return *file_; }
    const std::string& Copy() const { return copy_.Data(); }

    std::int64_t Size() const override { return file_->Size(); }
    std::int64_t Position() const override { return file_->Position(); }
    std::int64_t Seek(std::int64_t offset, platform::SeekOrigin origin) override
    {
        const std::int64_t at = file_->Seek(offset, origin);
        if (at >= 0)
            copy_.Seek(at, platform::SeekOrigin::Begin);
        return at;
    }
    std::size_t Read(void* buffer, std::size_t count) override
    {
        const std::size_t n = file_->Read(buffer, count);
        copy_.Seek(static_cast<std::int64_t>(n), platform::SeekOrigin::Current);
        return n;
    }
    bool Write(const void* buffer, std::size_t count) override
    {
        return file_->Write(buffer, count) && copy_.Write(buffer, count);
    }
    bool Truncate() override { return file_->Truncate() && copy_.Truncate(); }
    std::string Name() const override { return file_->Name(); }
    std::string ReadError() const override { return file_->ReadError(); }
    using Stream::Write;

private:
    std::unique_ptr<platform::Stream> file_;
    platform::MemoryStream copy_;
};

// How often the temporary file is made before its failure is reported.
constexpr int kCreateAttempts = 10;

}  // namespace

std::unique_ptr<platform::Stream> TKvo::CreateSaveFile(const std::string& path, std::string& err)
{
    // Whatever stands at the temporary name, a link planted there included, is replaced by a
    // new file of our own. The open fails when another save of the file creates its own
    // between the removal and ours, so it is tried again; a failure that is no such race
    // repeats itself and is reported.
    auto file = std::make_unique<platform::FileStream>();
    for (int attempt = 1; !file->Open(path, platform::FileMode::Recreate, &err); ++attempt) {
        if (attempt == kCreateAttempts)
            return nullptr;
    }
    err.clear();
    return file;
}

bool TKvo::SaveToFile(const std::string& fileName, std::string& err, const std::string& backup)
{
    err.clear();
    platform::SaveFailure failure = platform::SaveFailure::None;
    View.SetSaveDialogFileName(fileName);
    const std::string tempName = platform::ChangeFileExt(fileName, ".~txt");
    auto addError = [&err](const std::string& text) {
        err = err.empty() ? text : err + "\r\n" + text;
    };

    bool ok = CollectFromForm(err);
    if (!ok && !err.empty())
        View.Log(err);
    if (ok && IsTarget(tempName, fileName)) {
        // Written in place, a save that fails half-way would leave the target cut.
        ok = false;
        err = "Nieudana próba zapisu do pliku " + fileName + " (plik tymczasowy zapisu byłby tym samym plikiem)";
        View.Log(err);
    }
    auto writeHeader = [this](platform::Stream& file) {
        return PutLine(file, "KVO " + FormatDeviceNumber(SerialNumber)) && PutLine(file, "") &&
               PutLine(file, kRule52);
    };
    auto writeSections = [this, &addError](platform::Stream& file) {
        bool written = PutLine(file, "Komentarz:");
        for (std::size_t i = 0; written && i < Comment.size(); ++i) {
            std::string line = Comment[i];
            // A line ending in ':' would read back as a section header.
            if (!line.empty() && line.back() == ':')
                line.back() = ';';
            // A line of dashes alone would end the comment when read back.
            else if (IsRule(line))
                line = " " + line;
            written = PutLine(file, line);
        }
        written = written && PutLine(file, kRule121);

        if (written && SectionsInFile[secNastawy]) {
            written = WriteSettingsSection(file);
            if (!written)
                addError("Błąd zapisu nastaw PC");
        }
        if (written && SectionsInFile[secZezwolenia]) {
            written = WritePermissionsSection(file);
            if (!written)
                addError("Błąd zapisu sekcji Zezwolenia/Blokady");
        }
        // The events writer logs its own failure.
        if (written && SectionsInFile[secZdarzenia])
            written = WriteEventsSection(file);
        if (written && SectionsInFile[secPorty]) {
            written = WritePortsSection(file);
            if (!written)
                addError("Błąd zapisu sekcji porty");
        }
        return written;
    };

    if (ok) {
        // Characters that the file cannot hold are named before anything is written; the user
        // decides whether they are saved as '?'.
        CharacterCheck check;
        writeHeader(check);
        writeSections(check);
        if (const std::string over = check.OverBound(); !over.empty()) {
            // A file the reader would refuse is not written: the file on disk stays as it is.
            err = "Nie zapisano pliku " + fileName + ": " + over;
            View.Log(err);
            return false;
        }
        if (!check.Lines().empty()) {
            const std::vector<std::string> list = LostCharacterList(check.Lines());
            std::string question = "W pliku nastaw (strona kodowa 1250) nie da się zapisać znaków:";
            for (const std::string& line : list)
                question += "\r\n" + line;
            question += "\r\nZostaną zapisane jako \"?\". Zapisać plik?";
            const bool save = View.Dialogs().MessageBox(question, "Uwaga", TMsgButtons::YesNo) == TMsgResult::Yes;
            View.Log(save ? "Zapis nastaw do pliku " + fileName + ": znaki, których nie da się zapisać w pliku nastaw, zapisane jako \"?\":"
                          : "Nie zapisano pliku " + fileName + ": znaki, których nie da się zapisać w pliku nastaw:");
            for (const std::string& line : list)
                View.Log("  " + line);
            if (!save) {
                // Nothing was written: the target stays as it was.
                err.clear();
                return false;
            }
        }
    }

    std::unique_ptr<CopyingStream> out;
    if (ok) {
        std::string reason;
        if (auto file = CreateSaveFile(tempName, reason))
            out = std::make_unique<CopyingStream>(std::move(file));
        ok = out != nullptr && writeHeader(*out);
        if (!ok) {
            if (out)
                reason = LastError(out->File());
            err = "Nieudana próba zapisu do pliku " + tempName + " (" + Reason(reason, tempName) + ")";
            View.Log(err);
            out.reset();
        }
    }

    if (out) {
        ok = writeSections(*out);

        std::string reason = LastError(out->File());
        if (!ok && !reason.empty())
            addError("Nieudana próba zapisu do pliku " + tempName + " (" + Reason(reason, tempName) + ")");
        if (!FinishFile(out->File(), reason) && ok) {
            ok = false;
            addError("Nieudana próba zapisu do pliku " + tempName + " (" + Reason(reason, tempName) + ")");
        }
        if (ok) {
            // The target is replaced whole with what the finished temporary file took; that
            // file stays.
            const std::string& bytes = out->Copy();
            ok = backup.empty() ? platform::WriteFileAtomic(fileName, bytes, &reason)
                                : platform::WriteFileWithBackup(fileName, backup, bytes, &reason, &failure);
            if (!ok)
                addError("Nieudana próba zapisu do pliku " + fileName + " (" + Reason(reason, fileName) + ")");
        }
        if (!ok && !err.empty())
            View.Log(err);
    }

    if (failure == platform::SaveFailure::Backup) {
        // Nothing was saved: the target stays the one held before.
        saveTarget_.BackupFailed();
        err = "Nieudana próba utworzenia kopii zapasowej.";
    } else if (ok) {
        saveTarget_.Saved(fileName);
    } else {
        saveTarget_.SaveFailed(fileName);
        View.Dialogs().Beep();
        err = "Błąd zapisu";
    }
    return ok;
}

bool TKvo::WriteSettingsSection(platform::Stream& out)
{
    // The header row is read back whole, not by its columns: it keeps the plain layout.
    bool ok = PutLine(out, "") && PutLine(out, "Nastawy:") &&
              PutLine(out, "  " + PadLeft(View.GridCell(0, 0), 20) + PadLeft(View.GridCell(1, 0), 10) +
                               PadLeft(View.GridCell(2, 0), 9));
    for (int row = 1; ok && row <= 20; ++row) {
        std::string line = PadLeft(std::to_string(row), 2);
        AppendColumn(line, View.GridCell(0, row), 20, true);
        AppendColumn(line, View.GridCell(1, row), 10, false);
        AppendColumn(line, View.GridCell(2, row), 9, false);
        ok = PutLine(out, line);
    }
    return ok && PutLine(out, kRule52);
}

bool TKvo::WritePermissionsSection(platform::Stream& out)
{
    bool ok = PutLine(out, "Zezwolenia:");
    for (int number = ctl::FirstPermission; ok && number <= ctl::LastPermission; ++number) {
        const std::string box = ctl::PermissionBox(number);
        if (View.ControlEnabled(box))
            ok = WritePermissionLine(box, out, number);
    }
    return ok && PutLine(out, kRulePermissions);
}

bool TKvo::WritePermissionLine(const std::string& checkBox, platform::Stream& out, int number)
{
    std::string line = std::to_string(number);
    AppendColumn(line, View.ControlText(checkBox), 20, true);
    return PutLine(out, line + (View.ControlChecked(checkBox) ? "  1" : "  0"));
}

bool TKvo::WriteEventsSection(platform::Stream& out)
{
    const TKvoNameTables& names = KvoNames();
    bool ok = PutLine(out, "Zdarzenia:");
    for (int n = 1; ok && n <= TKvoNameTables::StateCount; ++n)
        ok = PutLine(out, std::to_string(n) + "\t" + names.StateNames[n - 1]);
    for (int k = 1; ok && k <= TKvoNameTables::CauseCount; ++k)
        ok = PutLine(out, std::to_string(1000 + k) + std::string(7, ' ') + names.CauseNames[k - 1]);
    ok = ok && PutLine(out, kRuleEvents);
    if (!ok)
        View.Log("Błąd zapisu sekcji Zdarzenia");
    return ok;
}

bool TKvo::WritePortsSection(platform::Stream& out)
{
    if (Version < 2)
        return true;
    bool ok = PutLine(out, "Porty:");
    for (int port = 1; port <= 2; ++port) {
        const std::string p = std::to_string(port);
        ok = ok && PutLine(out, p + "1 " + View.ControlText(ctl::PortRate(port))) &&
             PutLine(out, p + "2 " + View.ControlText(ctl::PortParity(port))) &&
             PutLine(out, p + "3 " + View.ControlText(ctl::PortAddress(port)));
    }
    return ok && PutLine(out, kRule52);
}
