// The event-register text file of TKvo: the identity of the controller, its clock and the PC's at
// the read, the 40 records in fixed columns and the names of the state bits and causes. Code page
// 1250, CR LF.
#include <array>
#include <vector>

#include <fmt/format.h>

#include "model/ControlNames.h"
#include "model/KvoRoutines.h"
#include "model/KvoView.h"
#include "model/SettingsFileLines.h"
#include "model/nastawy.h"
#include "platform/Cp1250.h"
#include "platform/Stream.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

using platform::PadLeft;

namespace {

const std::string kRule(121, '-');
const std::string kColumns =
    "Nr     Data      Czas    R1     R2     R3     R4      1      2      3      4      5      6"
    "      7      8      9     10";

void PutLine(platform::Stream& out, const std::string& line)
{
    out.Write(platform::Utf8ToCp1250(line) + "\r\n");
}

// Thousands, hundreds, tens and units as four nibbles.
int IntToBcd(int value)
{
    return value / 1000 * 4096 + value / 100 % 10 * 256 + value / 10 % 10 * 16 + value % 10;
}

// A date or time byte as two hex digits: a BCD byte's own two digits, and a byte that is not BCD
// (an erased record holds 0xFF) still in its two columns.
std::string ByteText(unsigned value)
{
    return fmt::format("{:02X}", value & 0xFFu);
}

std::string DateText(const TEventRecord& record)
{
    return ByteText(record[0]) + "-" + ByteText(record[0] >> 8) + "-" + ByteText(record[1]);
}

std::string TimeText(const TEventRecord& record)
{
    return ByteText(record[1] >> 8) + ":" + ByteText(record[2]) + ":" + ByteText(record[2] >> 8);
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Count characters from 1-based character position First; empty when Count is not positive or
// the line is shorter.
std::string Copy(const std::string& line, long first, long count)
{
    if (count <= 0)
        return {};
    return platform::Utf8Mid(line, first < 1 ? 0 : static_cast<std::size_t>(first - 1),
                             static_cast<std::size_t>(count));
}

// The 1-based character position of Part in Line, 0 when it has none.
long CharPos(const std::string& line, const std::string& part)
{
    const std::size_t at = line.find(part);
    return at == std::string::npos ? 0 : static_cast<long>(platform::Utf8Length(line.substr(0, at))) + 1;
}

std::string TextAfterColon(const std::string& line)
{
    const std::size_t colon = line.find(':');
    return platform::Trim(colon == std::string::npos ? line : line.substr(colon + 1));
}

// The first word keeps its separator (the first space, else the first tab); a text without
// either is all first word.
std::size_t WordSeparator(const std::string& text)
{
    const std::size_t space = text.find(' ');
    return space != std::string::npos ? space : text.find('\t');
}

std::string FirstWord(const std::string& text)
{
    const std::size_t at = WordSeparator(text);
    return at == std::string::npos ? text : text.substr(0, at + 1);
}

std::string TextAfterFirstWord(const std::string& text)
{
    const std::size_t at = WordSeparator(text);
    return at == std::string::npos ? std::string() : platform::Trim(text.substr(at + 1));
}

// An integer field of a row; False with the reason in Err.
bool Field(const std::string& text, int lineNumber, const std::string& fileName, int& value,
           std::string& err)
{
    if (platform::TryStrToInt(text, value))
        return true;
    err = fmt::format("Błędna liczba \"{}\" w wierszu {} pliku {}", text, lineNumber, fileName);
    return false;
}

// The edits of the two clocks at the read: the controller's date and time, the PC's.
const std::array<const char*, 4> kClockEdits = {ctl::Edit5, ctl::Edit6, ctl::Edit7, ctl::Edit8};

// An event file read and checked whole, not yet shown.
struct TEventsFile {
    std::vector<std::string> lines;
    TSectionHeaders headers;  // of Lines
    std::string serialText;
    std::string yearText;
    std::array<std::string, 4> clockTexts;  // in the order of kClockEdits
    TEventRegister events{};
};

// Reads FileName into File; False with the reason in Err when a row field is no integer, the
// file cannot be read or it has no "Zdarzenia:" section.
bool ReadEventsFile(const std::string& fileName, TEventsFile& file, std::string& err)
{
    if (!fileName.empty() && !ReadSettingsFileLines(fileName, file.lines, err))
        return false;
    const std::vector<std::string>& lines = file.lines;
    std::size_t next = 0;
    // The next line; empty past the end.
    auto readLine = [&](std::string& line) {
        if (next >= lines.size()) {
            line.clear();
            return false;
        }
        line = lines[next++];
        return true;
    };

    std::string line;
    readLine(line);
    readLine(line);
    readLine(line);
    const long nrFabr = CharPos(line, "nr fabr") + 8;
    const long slash = CharPos(line, "/");
    file.serialText = Copy(line, nrFabr, slash - nrFabr - 1);
    file.yearText = platform::TrimRight(Copy(line, slash + 2, 4));

    readLine(line);
    for (std::size_t clock = 0; clock < 2; ++clock) {
        readLine(line);
        const std::string text = TextAfterColon(line);
        file.clockTexts[2 * clock] = FirstWord(text);
        file.clockTexts[2 * clock + 1] = TextAfterFirstWord(text);
    }
    for (int skip = 0; skip < 3; ++skip)
        readLine(line);

    for (int i = 0; i < EventCount && readLine(line); ++i) {
        if (line.find("-------") != std::string::npos)
            break;
        const int lineNumber = static_cast<int>(next);
        auto field = [&](const std::string& text, int& value) {
            return Field(text, lineNumber, fileName, value, err);
        };
        TEventRecord& record = file.events[i];
        // Each byte as two hex digits, or as the number its columns hold taken as BCD digits.
        int b[6] = {};
        for (int k = 0; k < 6; ++k) {
            const std::string text = Copy(line, 4 + 3 * k, 2);
            if (text.size() == 2 && IsHexDigit(text[0]) && IsHexDigit(text[1])) {
                b[k] = std::stoi(text, nullptr, 16);
                continue;
            }
            if (!field(text, b[k]))
                return false;
            b[k] = IntToBcd(k == 0 ? b[k] % 100 : b[k]);
        }
        for (int w = 0; w < 3; ++w)
            record[w] = static_cast<std::uint16_t>(b[2 * w] + b[2 * w + 1] * 256);
        for (int w = 3; w < EventWords; ++w) {
            int value = 0;
            if (!field(platform::TrimLeft(Copy(line, 21 + 7 * (w - 3), 7)), value))
                return false;
            record[w] = static_cast<std::uint16_t>(value);
        }
    }

    // The names' section as the settings reader finds it.
    file.headers = ScanSectionHeaders(lines);
    if (file.headers.DataLine(secZdarzenia) == TSectionLines::None) {
        err = "Brak sekcji Zdarzenia: w pliku " + fileName;
        return false;
    }
    return true;
}

}  // namespace

bool TKvo::SaveEventsToFile(const std::string& fileName, std::string& err)
{
    platform::MemoryStream out;
    PutLine(out, std::string(25, ' ') + "KVO : Rejestracja zdarzeń");
    PutLine(out, kRule);
    PutLine(out, View.ControlText(ctl::EditTyp) + " nr fabr " + FormatDeviceNumber(EventsSerialNumber) +
                     " / " + View.ControlText(ctl::EditRokProd));
    PutLine(out, "Zdarzenia odczytano:");
    PutLine(out, std::string(27, ' ') + "KVO:" + View.ControlText(ctl::Edit5) + "  " +
                     View.ControlText(ctl::Edit6));
    PutLine(out, std::string(27, ' ') + "PC:" + View.ControlText(ctl::Edit7) + "  " +
                     View.ControlText(ctl::Edit8));
    PutLine(out, "");
    PutLine(out, kColumns);
    PutLine(out, kRule);
    for (int i = 0; i < EventCount; ++i) {
        const TEventRecord& record = Events[i];
        std::string row = PadLeft(std::to_string(i + 1), 2) + PadLeft(DateText(record), 9) +
                          PadLeft(TimeText(record), 9);
        for (int w = 3; w < EventWords; ++w)
            row += PadLeft(std::to_string(record[w]), 7);
        PutLine(out, row);
    }
    PutLine(out, kRule);
    WriteEventsSection(out);  // logs its own failure

    std::string reason;
    if (!platform::WriteFileAtomic(fileName, out.Data(), &reason)) {
        View.SetStatusText(1, "Błąd zapisu");
        err = reason;
        return false;
    }
    return true;
}

bool TKvo::LoadEventsFromFile(const std::string& fileName, std::string& err)
{
    err.clear();
    // The whole file is read and checked before the model or the window is touched, so that a
    // load that fails leaves both as they were.
    TEventsFile file;
    if (!ReadEventsFile(fileName, file, err)) {
        View.SetStatusText(1, "Błąd odczytu");
        return false;
    }

    View.SetControlText(ctl::edVer, "");
    View.SetControlText(ctl::EditNrFabr, file.serialText);
    View.SetControlText(ctl::EditRokProd, file.yearText);
    for (std::size_t i = 0; i < file.clockTexts.size(); ++i)
        View.SetControlText(kClockEdits[i], file.clockTexts[i]);
    Events = file.events;
    Lines = std::move(file.lines);
    Headers = file.headers;
    ResetLine();

    const std::int32_t serial = platform::StrToIntDef(file.serialText, 0);
    EventsHeld = true;
    // The report that the names' section rebuilds names the controller of this register.
    EventsSerialNumber = serial;
    View.SetControlVisible(ctl::lboxZdarzenia, true);
    View.FocusControl(ctl::lboxZdarzenia);
    View.SetControlEnabled(ctl::Drukuj1, true);
    View.SetControlEnabled(ctl::miRzSaveAs, true);
    ShownEventIndex = 0;
    // The check above found the section by the rule this step finds it by.
    const bool ok = LoadZdarzeniaSection();
    if (ok)
        ShowEvent(0, 1);
    SetHasEvents(true);
    SetEventsSerialNumber(serial);
    if (ok)
        saveTarget_.EventsLoaded(fileName);
    return ok;
}

bool TKvo::TrySetEventsSerialNumber(std::int32_t number, std::string&)
{
    if (Loaded && SerialNumber != number)
        Clear();
    EventsHeld = number > 0;
    EventsSerialNumber = number;
    return true;
}

void TKvo::SetEventsSerialNumber(std::int32_t number)
{
    std::string ignored;
    TrySetEventsSerialNumber(number, ignored);
}
