/*
 * Builds a TKvo from its view and link, derives the device version and its feature flags from the
 * section headers of the settings file, and walks the file's lines with a cursor. The version
 * comes from which sections the file has (ScanSections then UseSectionHeaders), and SetVersion
 * refreshes Features from it. ShowTimes and ShowProgramBits put the settings image on the view.
 */
#include "model/nastawy.h"

#include "model/ControlNames.h"
#include "model/KvoRoutines.h"
#include "model/KvoView.h"
#include "device/VersionListUnit.h"
#include "platform/BitTools.h"

// Only four sets give a version: for example, Nastawy and Zezwolenia alone give 1, all four give
// 3, and Zdarzenia with Porty alone give 4; any other set gives 0.
std::uint8_t VersionFromSections(const TSectionFlags& s)
{
    const bool a = s[secNastawy], b = s[secZezwolenia], c = s[secZdarzenia], d = s[secPorty];
    if (a && b && !c && !d)
        return 1;
    if (a && b && c && !d)
        return 2;
    if (a && b && c && d)
        return 3;
    if (!a && !b && c && d)
        return 4;
    return 0;
}

TKvo::TKvo(IKvoView& view, std::unique_ptr<TKvoLink> link) : View(view), link_(std::move(link))
{
    ClearSettingsImage();
    ClearSectionsRead();
    InitLogin();
}

void TKvo::InitLogin()
{
    PasswordsRead = true;
    SetUserLevel(2);
    AdminPassword = 0;
    OperatorPassword = 0;
}

void TKvo::SetLoaded(bool value)
{
    Loaded = value;
    // Unloading clears the sections read and drops to version 0, which recomputes the features
    // only when the version was not already 0.
    if (!value) {
        ClearSectionsRead();
        SetVersion(0, false);
    }
}

void TKvo::SetModified(bool value)
{
    if (value == Modified)
        return;
    Modified = value;
    if (OnChange)
        OnChange();
}

void TKvo::SetVersion(std::uint8_t value, bool force)
{
    const std::uint8_t old = Version;
    // Force recomputes the features even when the version is unchanged, but VersionChanged runs
    // only on a real change.
    if (value != old || force) {
        Version = value;
        UpdateFeatures();
    }
    if (value != old)
        VersionChanged(old, value);
}

void TKvo::VersionChanged(std::uint8_t, std::uint8_t newVersion)
{
    if (newVersion == 2)
        View.SetControlText(ctl::PortAddress(2), "");
}

void TKvo::UpdateFeatures()
{
    // Cleared first, so version 0 or an unknown one leaves every feature off.
    Features.fill(false);
    auto set = [this](int first, int last) {
        for (int i = first; i <= last; ++i)
            Features[i] = true;
    };
    switch (Version) {
    case 1:
        set(0, 3);
        break;
    case 2:
        set(0, 3);
        Features[feature::Port2Write] = true;
        Features[feature::Port2WriteAddress] = true;
        break;
    case 3:
        set(0, feature::Count - 1);
        break;
    case 4:
        set(feature::Port2Read, feature::Count - 1);
        break;
    default:
        break;
    }
}

void TKvo::SetCommentEditing(bool value)
{
    if (value == CommentEditing)
        return;
    CommentEditing = value;
    View.UpdateCommentPanel();
}

std::uint8_t TKvo::ScanSections()
{
    return UseSectionHeaders(ScanSectionHeaders(Lines));
}

std::uint8_t TKvo::UseSectionHeaders(const TSectionHeaders& headers)
{
    Headers = headers;
    // The test section is left out: only these four sections decide the version.
    for (const TKvoSection section : {secNastawy, secZezwolenia, secZdarzenia, secPorty})
        SectionsInFile[section] = Headers.Counted(section);
    return VersionFromSections(SectionsInFile);
}

bool TKvo::ReadLine(std::string& line)
{
    if (EndOfLines())
        return false;
    line = Lines[LineIdx++];
    return true;
}

bool TKvo::ReadCodeLine(std::int32_t& code, std::string& rest)
{
    if (EndOfLines()) {
        code = 0;
        rest.clear();
        return false;
    }
    SplitCodeLine(Lines[LineIdx++], code, rest);
    return true;
}

bool TKvo::SeekLine(std::size_t line)
{
    const bool found = line != TSectionLines::None;
    // For None the cursor goes past the last line, so the next ReadLine or ReadCodeLine returns
    // false.
    LineIdx = static_cast<std::int32_t>(found ? line : Lines.size());
    return found;
}

void TKvo::ShowTimes()
{
    for (int row = 1; row <= 20; ++row) {
        const int value = SettingsRegister(900 + row);
        // Rows 1 to 20 show registers 901 to 920; rows 6 and 8 show the stored value, the others
        // ten times it, so a stored 5 in row 1 shows 50.
        View.SetGridCell(1, row, std::to_string(row == 6 || row == 8 ? value : value * 10));
    }
}

void TKvo::ShowProgramBits()
{
    for (int number = ctl::FirstPermission; number <= ctl::LastPermission; ++number)
        View.SetControlChecked(ctl::PermissionBox(number),
                               IsBitSetInWords(SettingsImage, number - ctl::FirstPermission));
}

void InitNastawyUnit()
{
    AddVersionInfo("$Id: nastawy.cpp 1.0 $");
}
