// The settings text file reader of TKvo.
#include "model/ControlNames.h"
#include "model/DialogService.h"
#include "model/KvoNameTables.h"
#include "model/KvoRoutines.h"
#include "model/KvoView.h"
#include "model/SectionHeaders.h"
#include "model/SettingsFileLines.h"
#include "model/nastawy.h"
#include "platform/SysUtils.h"

using platform::Trim;

namespace {

// A line whose text after its leading number contains this run of dashes ends the list being read
// in the Porty, Zezwolenia and Zdarzenia sections and in the control button names.
constexpr const char* kRule = "-------";

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// Used to compare labels with spaces ignored, so "PPZ 1" and "PPZ1" count as the same label.
std::string RemoveSpaces(std::string text)
{
    std::erase(text, ' ');
    return text;
}

// Only the first occurrence is replaced; a text without it comes back unchanged.
void ReplaceFirst(std::string& text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
}

// A line's fields take three shapes. Two fields give a caption and a flag, checked only when the
// caption is not empty and the flag is "1". A lone "1" or "0" is a flag with no caption. Any other
// lone field is a caption with the box unchecked. Any other count resets all three outputs.
// Example: ["Zezw A", "1"] gives caption "Zezw A", checked.
void ParseFlagFields(const std::vector<std::string>& fields, bool& checked, std::string& caption,
                     bool& hasCaption)
{
    checked = false;
    caption.clear();
    hasCaption = false;
    if (fields.size() == 2) {
        caption = Trim(fields[0]);
        hasCaption = !caption.empty();
        checked = hasCaption && Trim(fields[1]) == "1";
    } else if (fields.size() == 1 && (fields[0] == "1" || fields[0] == "0")) {
        checked = fields[0] == "1";
    } else if (fields.size() == 1) {
        caption = fields[0];
        hasCaption = true;
    }
}

}  // namespace

void ParseFlagLine(const std::string& line, bool& checked, std::string& caption, bool& hasCaption)
{
    std::vector<std::string> fields;
    SplitColumnsMinGap(line, fields);
    ParseFlagFields(fields, checked, caption, hasCaption);
}

// Lines with no fields or more than two leave the box untouched. Every path returns true, so a bad
// line never stops the section.
bool ApplyFlagLine(IKvoView& view, const std::string& checkBox, const std::string& line)
{
    std::vector<std::string> fields;
    SplitColumnsMinGap(line, fields);
    if (fields.empty() || fields.size() > 2)
        return true;
    bool checked = false;
    std::string caption;
    bool hasCaption = false;
    ParseFlagFields(fields, checked, caption, hasCaption);
    // A lone "1" or "0" leaves the caption empty, so the box is hidden but still takes the flag.
    view.SetControlText(checkBox, caption);
    view.SetControlVisible(checkBox, hasCaption);
    // A caption-only line names and shows the box but keeps whatever checked state it already had.
    const bool keepChecked = fields.size() == 1 && hasCaption;
    if (!keepChecked)
        view.SetControlChecked(checkBox, checked);
    return true;
}

// The control shows only when TrimTo20 leaves some text; always returns true.
bool SetCaptionShown(IKvoView& view, const std::string& control, const std::string& text)
{
    const std::string caption = TrimTo20(text);
    view.SetControlText(control, caption);
    view.SetControlVisible(control, !caption.empty());
    return true;
}

// Only visibility changes here; the control's text is left as it was.
bool SetShownIfText(IKvoView& view, const std::string& control, const std::string& text)
{
    view.SetControlVisible(control, !TrimTo20(text).empty());
    return true;
}

// Example: "PPZw 3" becomes "PPZ 3". Each form is replaced at its first occurrence only.
std::string NormalizeControlKind(std::string label)
{
    ReplaceFirst(label, "PPZw", "PPZ");
    ReplaceFirst(label, "PPZsb", "PPZ");
    ReplaceFirst(label, "SPPw", "SPP");
    return label;
}

// Several codes feed one button, so its caption gathers their labels separated by commas. A label
// equal to the whole caption, spaces ignored, is not added again. Example: "" then "PPZw 1" gives
// "PPZ 1"; "PPZsb 1" normalizes to the same text and is dropped; "Wył" then gives "PPZ 1,Wył". The
// comparison is against the whole caption, not against each item.
std::string AppendControlLabel(const std::string& caption, const std::string& label)
{
    const std::string normalized = NormalizeControlKind(label);
    // A state without a name adds no empty item to the button's caption.
    if (normalized.empty() || RemoveSpaces(normalized) == RemoveSpaces(caption))
        return caption;
    return caption.empty() ? normalized : caption + "," + normalized;
}

// The whole file is read and its headers checked before any state changes. After that: Clear, take
// the lines, set a version from the headers, load the sections the file has, set up the tabs, then
// set the version again from SectionsInFile.
bool TKvo::LoadFromFile(const std::string& fileName, std::string& err)
{
    err.clear();
    View.Log("Ładowanie nastaw z pliku " + fileName + ":");
    std::vector<std::string> lines;
    TSectionHeaders headers;
    std::string reason;
    bool readable = ReadSettingsFileLines(fileName, lines, reason);
    if (readable) {
        headers = ScanSectionHeaders(lines);
        readable = CheckSectionHeaders(headers, lines, fileName, reason);
    }
    if (!readable) {
        // A file that cannot be read whole is refused before anything of the one loaded before
        // changes: a later save writes that one, never over the refused file.
        const std::string named = fileName + ": ";
        // The reason is prefixed only once. Example: "x" from a.txt becomes "a.txt: x", while
        // "a.txt: x" is kept as it is.
        if (!reason.starts_with(named))
            reason = named + reason;  // the system's reason
        View.Log("Ładowanie nastaw z pliku " + reason);
        err = "błąd " + reason;
        saveTarget_.Refused(fileName, SerialNumber);
        return false;
    }
    // Clear hides the permission boxes and tabs and empties the grid, so nothing of the file
    // loaded before stays on view.
    Clear();
    Lines = std::move(lines);
    Loaded = true;
    SetVersion(UseSectionHeaders(headers), false);

    // Set before the sections load; SetupControlButtons names no buttons unless this is above
    // zero.
    SerialNumber = SerialNumberFromFileName(fileName);
    LoadKomentarzSection();
    if (SectionsInFile[secPorty])
        LoadPortySection();
    if (SectionsInFile[secNastawy])
        LoadNastawySection();
    // CheckSectionHeaders has found the exact headers of the sections the version counts.
    if (SectionsInFile[secZezwolenia])
        LoadZezwoleniaSection();
    if (SectionsInFile[secZdarzenia])
        LoadZdarzeniaSection();

    ShowStateBitNames();
    SetupControlButtons();
    HidePasswordsTab();
    ShowTestTab();
    View.SetControlText(ctl::edVer, VersionToStr(Version));
    // Uses the version taken from the headers, since the version is set again only at the next
    // step.
    ShowPort2SaveOption();

    // ShowTestTab has just written SectionsInFile[secTest], so the version is worked out again
    // after it.
    SetVersion(VersionFromSections(SectionsInFile), false);
    SetModified(false);
    View.Log("odczytano nastawy z pliku: " + fileName);

    saveTarget_.Loaded(fileName);
    // An event register held from another controller has its list cleared; one from the same
    // controller stays.
    if (HasEvents() && EventsSerialNumber != SerialNumber)
        View.ClearEventList();

    View.SetControlText(ctl::EditNrFabr, FormatDeviceNumber(SerialNumber));
    ShowYearOfProduction();
    // Shows again the version as set from SectionsInFile, replacing the header-based one shown
    // earlier.
    View.SetControlText(ctl::edVer, VersionToStr(Version));
    View.SetControlEnabled(ctl::miOdczytRejestruZKvo, true);
    return true;
}

// Grid rows from 1 on are emptied in columns 0 to 2; row 0 is left as it is.
void TKvo::Clear()
{
    SetLoaded(false);
    saveTarget_.Cleared();
    const int rows = View.GridRowCount();
    for (int row = 1; row < rows; ++row)
        for (int col = 0; col <= 2; ++col)
            View.SetGridCell(col, row, "");
    HideProgramCheckBoxes();
    View.SetControlEnabled(ctl::miOdczytRejestruZKvo, false);
    for (const char* tab : {ctl::tsHasla, ctl::tsBiezace, ctl::tsSterowanie, ctl::tsTEST})
        View.SetControlVisible(tab, false);
}

// Appends the lines that FindTextSection marks for the "name:" section to Dest without clearing
// it; returns false and adds nothing when the section is not found.
bool TKvo::ReadSectionLines(const std::string& name, std::vector<std::string>& dest)
{
    std::size_t first = 0;
    std::size_t last = 0;
    if (!FindTextSection(Lines, name + ":", first, last))
        return false;
    dest.insert(dest.end(), Lines.begin() + static_cast<std::ptrdiff_t>(first),
                Lines.begin() + static_cast<std::ptrdiff_t>(last));
    return true;
}

bool TKvo::LoadKomentarzSection()
{
    // Emptied first because ReadSectionLines only appends.
    Comment.clear();
    const bool result = ReadSectionLines("Komentarz", Comment);
    CommentEditing = false;
    View.ShowComment();
    return result;
}

bool TKvo::LoadPortySection()
{
    // Defaults come first, so a port value the file does not give shows 19200 or 9600, "Brak" and
    // address 1.
    View.SetControlText(ctl::PortRate(1), "19200");
    View.SetControlText(ctl::PortParity(1), "Brak");
    View.SetControlText(ctl::PortAddress(1), "1");
    View.SetControlText(ctl::PortRate(2), "9600");
    View.SetControlText(ctl::PortParity(2), "Brak");
    View.SetControlText(ctl::PortAddress(2), "1");
    if (!SeekLine(Headers.DataLine(secPorty)))
        return false;
    std::int32_t code = 0;
    std::string rest;
    // Two numberings map to the same controls: 1, 2, 4 or 11, 12, 13 for port 1, and 5, 6, 8 or
    // 21, 22, 23 for port 2. Unknown codes are skipped. Example: "21 9600" sets the rate of port
    // 2.
    while (ReadCodeLine(code, rest)) {
        // A line with code 0 ends the list as well as a rule does.
        if (Contains(rest, kRule) || code == 0)
            break;
        std::string control;
        switch (code) {
        case 1: case 11: control = ctl::PortRate(1); break;
        case 2: case 12: control = ctl::PortParity(1); break;
        case 4: case 13: control = ctl::PortAddress(1); break;
        case 5: case 21: control = ctl::PortRate(2); break;
        case 6: case 22: control = ctl::PortParity(2); break;
        case 8: case 23: control = ctl::PortAddress(2); break;
        default: break;
        }
        if (!control.empty())
            View.SetControlText(control, rest);
    }
    // Marked as read only when its data line was found.
    SectionsRead[secPorty] = true;
    return true;
}

bool TKvo::LoadNastawySection()
{
    if (!SeekLine(Headers.DataLine(secNastawy)))
        return false;
    std::string header;
    ReadLine(header);
    View.SetGridCell(0, 0, "");
    if (!header.empty())
        View.SetGridCell(0, 1, header);
    std::int32_t code = 0;
    std::string rest;
    std::vector<std::string> fields;
    // At most 20 lines are taken; a skipped line still uses up one of them. Code 0 is accepted and
    // writes row 0.
    for (int i = 0; i < 20 && ReadCodeLine(code, rest); ++i) {
        // The grid has rows 0 to 20 only.
        if (code < 0 || code > 20)
            continue;
        SplitColumns(rest, fields);
        // The unit is the last column: a gap inside it is part of it.
        if (fields.size() > 3) {
            // The unit becomes the text left after two column gaps are cut from the front, so a
            // unit split into several fields stays whole.
            std::string unit = rest;
            for (int gap = 0; gap < 2; ++gap) {
                std::size_t length = 0;
                unit.erase(0, FindColumnGap(unit, length) + length);
            }
            fields.resize(3);
            fields[2] = unit;
        }
        // A line with fewer than three fields leaves the other cells of its row as Clear left
        // them.
        for (std::size_t col = 0; col < fields.size() && col < 3; ++col)
            View.SetGridCell(static_cast<int>(col), code, Trim(fields[col]));
    }
    SectionsRead[secNastawy] = true;
    return true;
}

bool TKvo::LoadZezwoleniaSection()
{
    // Clear has hidden the boxes the section does not name.
    if (!SeekLine(Headers.DataLine(secZezwolenia)))
        return false;
    std::int32_t code = 0;
    std::string rest;
    while (ReadCodeLine(code, rest)) {
        if (Contains(rest, kRule))
            break;
        // Codes outside the permission range are ignored; the loop also ends when no code lines
        // are left.
        if (code >= ctl::FirstPermission && code <= ctl::LastPermission)
            ApplyFlagLine(View, ctl::PermissionBox(code), rest);
    }
    SectionsRead[secZezwolenia] = true;
    return true;
}

bool TKvo::LoadZdarzeniaSection()
{
    TKvoNameTables& names = KvoNames();
    // Emptied before the seek, so a missing data line leaves every name empty and returns before
    // any label is updated.
    names.ClearStateNames();
    if (!SeekLine(Headers.DataLine(secZdarzenia)))
        return false;
    // Unlike the other sections, marked as read as soon as its data line is found.
    SectionsRead[secZdarzenia] = true;
    std::int32_t code = 0;
    std::string rest;
    while (ReadCodeLine(code, rest)) {
        if (Contains(rest, kRule))
            break;
        // State names are kept as read, while cause names are trimmed. Example: code 1003 fills
        // CauseNames[2].
        if (code >= 1 && code <= TKvoNameTables::StateCount) {
            names.StateNames[code - 1] = rest;
        } else if (code >= 1001 && code <= 1000 + TKvoNameTables::CauseCount) {
            names.CauseNames[code - 1001] = Trim(rest);
        }
    }
    // Each state shows the name the table holds: one the section does not name is hidden.
    for (int n = 1; n <= TKvoNameTables::StateCount; ++n) {
        SetCaptionShown(View, ctl::EventStateLabel(n), names.StateNames[n - 1]);
        SetShownIfText(View, ctl::EventStateBox(n), names.StateNames[n - 1]);
    }
    // Event register: the report shows the names just read.
    if (HasEvents())
        BuildEventReport();
    return true;
}

void TKvo::ShowStateBitNames()
{
    // Each state box takes the name the file gives its bit and shows only when named, as the
    // event's boxes do; a box left nameless and hidden could never show the state.
    for (int i = 1; i <= ctl::StateBits; ++i)
        SetCaptionShown(View, BiezaceCheckBoxName(i), KvoNames().StateNames[i - 1]);
    // The tab of current states stays hidden whatever the names are.
    View.SetControlVisible(ctl::tsBiezace, false);
}

void TKvo::SetupControlButtons()
{
    // Every button is emptied and hidden first, because SetupControlButton adds to the existing
    // caption and can only make a button visible.
    auto hide = [this](const std::string& name) {
        View.SetControlVisible(name, false);
        View.SetControlText(name, "");
    };
    for (int i = 1; i <= ctl::CommandSlots; ++i) {
        hide(ctl::PpzButton(i));
        hide(ctl::BreakerCloseButton(i));
        hide(ctl::BreakerOpenButton(i));
    }
    hide(ctl::btnApImpStart);
    hide(ctl::btnApImpStop);

    View.SetControlVisible(ctl::tsSterowanie, false);

    // The buttons take the names' header in any letters; one that ends the file names none.
    const std::size_t names = Headers.at[secZdarzenia].header;
    // With no names header, or a serial number of zero or less, all buttons stay hidden.
    if (names == TSectionLines::None || SerialNumber <= 0)
        return;
    // Reading restarts at the line after the names header, so the state and cause lines are read a
    // second time for button codes.
    LineIdx = static_cast<std::int32_t>(names + 1);
    std::int32_t code = 0;
    std::string rest;
    while (ReadCodeLine(code, rest)) {
        if (Contains(rest, kRule))
            break;
        SetupControlButton(code, rest);
    }
}

// Codes 821 to 830 and 831 to 840 both go to PPZ buttons 1 to 10; 31 to 40 go to the close buttons
// and 41 to 50 to the open buttons. Example: 835 gives PpzButton(5). Other codes, and buttons the
// view lacks, are skipped.
void TKvo::SetupControlButton(std::int32_t code, const std::string& line)
{
    std::string button;
    if (code >= 821 && code <= 830)
        button = ctl::PpzButton(code - 820);
    else if (code >= 831 && code <= 840)
        button = ctl::PpzButton(code - 830);
    else if (code >= 31 && code <= 40)
        button = ctl::BreakerCloseButton(code - 30);
    else if (code >= 41 && code <= 50)
        button = ctl::BreakerOpenButton(code - 40);
    else if (code == 59 || code == 61 || code == 63 || code == 65)
        button = ctl::btnApImpStart;
    else if (code == 60 || code == 62 || code == 64 || code == 66)
        button = ctl::btnApImpStop;
    if (button.empty() || !View.HasControl(button))
        return;
    bool checked = false;
    bool hasCaption = false;
    std::string label;
    ParseFlagLine(line, checked, label, hasCaption);
    View.SetControlText(button, AppendControlLabel(View.ControlText(button), label));
    // Visibility only grows: a later line without a caption does not hide a button that an earlier
    // line showed.
    View.SetControlVisible(button, View.ControlVisible(button) || hasCaption);
}

void TKvo::HidePasswordsTab()
{
    View.SetControlVisible(ctl::tsHasla, false);
}

void TKvo::ShowTestTab()
{
    // The Test section counts only when Headers.Counted reports it; this result also feeds the
    // version that LoadFromFile works out next.
    SectionsInFile[secTest] = Headers.Counted(secTest);
    View.SetControlVisible(ctl::tsTEST, SectionsInFile[secTest]);
}

void TKvo::ShowPort2SaveOption()
{
    // The option is checked only for versions 3 and 4.
    View.SetControlChecked(ctl::port2_zapis_z_nastawami, Version == 3 || Version == 4);
}

// Every permission box is hidden and emptied; LoadZezwoleniaSection shows again only those its
// lines name.
void TKvo::HideProgramCheckBoxes()
{
    const std::string none;
    for (int number = ctl::FirstPermission; number <= ctl::LastPermission; ++number) {
        const std::string name = ctl::PermissionBox(number);
        View.SetControlVisible(name, false);
        View.SetControlText(name, none);
    }
}
