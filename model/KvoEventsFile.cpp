// The event-register text file of TKvo: the identity of the controller, its clock and the PC's at
// the read, the 40 records in fixed columns and the names of the state bits and causes. Code page
// 1250, CR LF.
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
        std::string row = PadLeft(std::to_string(i + 1), 2) + PadLeft(BcdDateText(record.data()), 9) +
                          PadLeft(BcdTimeText(record.data()), 9);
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
    View.SetControlText(ctl::edVer, "");
    View.SetControlText(ctl::EditNrFabr, "");
    View.SetControlText(ctl::EditRokProd, "####");
    for (TEventRecord& record : Events)
        record.fill(0);

    auto fail = [&] {
        View.SetStatusText(1, "Błąd odczytu");
        // Nothing half-loaded stays held.
        EventsHeld = false;
        EventsSerialNumber = 0;
        View.ClearEventList();
        return false;
    };

    Lines.clear();
    if (!fileName.empty() && !ReadSettingsFileLines(fileName, Lines, err))
        return fail();
    ResetLine();

    std::string line;
    ReadLine(line);
    ReadLine(line);
    line.clear();
    ReadLine(line);
    const long nrFabr = CharPos(line, "nr fabr") + 8;
    const long slash = CharPos(line, "/");
    View.SetControlText(ctl::EditNrFabr, Copy(line, nrFabr, slash - nrFabr - 1));
    View.SetControlText(ctl::EditRokProd, platform::TrimRight(Copy(line, slash + 2, 4)));

    ReadLine(line);
    for (const auto& [date, time] : {std::pair{ctl::Edit5, ctl::Edit6}, std::pair{ctl::Edit7, ctl::Edit8}}) {
        line.clear();
        ReadLine(line);
        const std::string text = TextAfterColon(line);
        View.SetControlText(date, FirstWord(text));
        View.SetControlText(time, TextAfterFirstWord(text));
    }
    for (int skip = 0; skip < 3; ++skip)
        ReadLine(line);

    for (int i = 0; i < EventCount && ReadLine(line); ++i) {
        if (line.find("-------") != std::string::npos)
            break;
        const int lineNumber = LineIdx;
        auto field = [&](const std::string& text, int& value) {
            return Field(text, lineNumber, fileName, value, err);
        };
        // A row is taken whole or not at all.
        TEventRecord record{};
        int b[6] = {};
        for (int k = 0; k < 6; ++k)
            if (!field(Copy(line, 4 + 3 * k, 2), b[k]))
                return fail();
        b[0] %= 100;
        for (int w = 0; w < 3; ++w)
            record[w] = static_cast<std::uint16_t>(IntToBcd(b[2 * w]) + IntToBcd(b[2 * w + 1]) * 256);
        for (int w = 3; w < EventWords; ++w) {
            int value = 0;
            if (!field(platform::TrimLeft(Copy(line, 21 + 7 * (w - 3), 7)), value))
                return fail();
            record[w] = static_cast<std::uint16_t>(value);
        }
        Events[i] = record;
    }

    EventsHeld = true;
    View.SetControlVisible(ctl::lboxZdarzenia, true);
    View.FocusControl(ctl::lboxZdarzenia);
    View.SetControlEnabled(ctl::Drukuj1, true);
    View.SetControlEnabled(ctl::miRzSaveAs, true);
    ShownEventIndex = 0;
    const bool ok = LoadZdarzeniaSection();
    if (ok)
        ShowEvent(0, 1);
    SetHasEvents(true);
    SetEventsSerialNumber(platform::StrToIntDef(View.ControlText(ctl::EditNrFabr), 0));
    if (!ok) {
        err = "Brak sekcji Zdarzenia: w pliku " + fileName;
        return fail();
    }
    View.SetCaption("KVO [" + fileName + "]");
    return true;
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
