// Collecting the settings tabs back into the model: the comment, the operating times, the
// permission bits and the port 2 values.
#include <cstdint>
#include <string>

#include "model/CommentText.h"
#include "model/ControlNames.h"
#include "model/KvoRoutines.h"
#include "model/KvoView.h"
#include "model/nastawy.h"
#include "platform/BitTools.h"
#include "platform/SysUtils.h"

namespace {

// Value / 10 rounded to the nearest integer, a tie to the even one.
std::int64_t TenthHalfEven(std::int64_t value)
{
    // C++ division truncates toward zero, so the remainder carries the value's sign and both
    // directions round: 125 gives 12, 135 gives 14, 127 gives 13 and -135 gives -14.
    std::int64_t quotient = value / 10;
    const std::int64_t remainder = value % 10;
    const bool odd = quotient % 2 != 0;
    if (remainder > 5 || (remainder == 5 && odd))
        ++quotient;
    else if (remainder < -5 || (remainder == -5 && odd))
        --quotient;
    return quotient;
}

}  // namespace

bool TKvo::CollectFromForm(std::string& err)
{
    // Each step runs only when its section is in the file and every earlier step succeeded; the
    // comment is always taken, and an absent section leaves ok true.
    bool ok = true;
    View.SetStatusText(1, "");
    Comment = CommentFromMemo(View.ControlText(ctl::memoComment), Comment);
    if (SectionsInFile[secNastawy])
        ok = TimesFromGrid(err);
    if (SectionsInFile[secZezwolenia] && ok)
        ok = PermissionsFromCheckBoxes(err);
    if (SectionsInFile[secPorty] && ok)
        ok = GetPort2Settings(err);
    return ok;
}

bool TKvo::TimesFromGrid(std::string& err)
{
    for (int row = 1; row <= 20; ++row) {
        const std::string text = platform::Trim(View.GridCell(1, row));
        int value = 0;
        std::string problem;
        std::int64_t reg = 0;
        if (!platform::TryStrToInt(text, value)) {
            problem = "'" + text + "' nie jest poprawną liczbą całkowitą";
        } else {
            // Rows 6 and 8 hold the register itself, the others ten times it.
            reg = row == 6 || row == 8 ? value : TenthHalfEven(value);
            // The register is 16 bits, so an entry rounding outside 0 to 65535 is refused rather
            // than cut down.
            if (reg < 0 || reg > 0xFFFF)
                problem = "wartość rejestru " + std::to_string(reg) + " poza zakresem <0..65535>";
        }
        // The first bad row ends the loop; the rows before it have already been written to
        // SettingsImage and stay written.
        if (!problem.empty()) {
            err = "Błędna nastawa w zakładce \"Czasy działania\"; nastawa nr " + std::to_string(row) +
                  ": " + text + " (" + problem + ")";
            View.SetStatusText(1, err);
            return false;
        }
        // Row r lands in SettingsImage[99 + r]: rows 1 to 20 fill indexes 100 to 119.
        SettingsImage[99 + row] = static_cast<std::uint16_t>(reg);
    }
    return true;
}

bool TKvo::PermissionsFromCheckBoxes(std::string&)
{
    // All seven words are zeroed first so an unchecked box leaves its bit clear; permission n,
    // counted from FirstPermission, goes to word n / 16, bit n % 16, so n = 17 sets bit 1 of word
    // 1.
    for (int i = 0; i < 7; ++i)
        SettingsImage[i] = 0;
    for (int number = ctl::FirstPermission; number <= ctl::LastPermission; ++number) {
        const int n = number - ctl::FirstPermission;
        if (View.ControlChecked(ctl::PermissionBox(number)))
            SettingsImage[n / 16] = static_cast<std::uint16_t>(SettingsImage[n / 16] | BitMask(n % 16));
    }
    return true;
}

bool TKvo::GetPort2Settings(std::string& err)
{
    UpdateFeatures();
    // A value the version cannot write is skipped and its Port2Conf field kept; the first value
    // that fails to parse ends the collection with its message, after the values before it were
    // stored.
    if (Features[feature::Port2WriteRate] &&
        !StrToBaudCode(View.ControlText(ctl::PortRate(2)), Port2Conf.BaudCode)) {
        err = "Konfiguracja portu szeregowego 2, ustaw paramertr: Bity na sekundę";
        return false;
    }
    if (Features[feature::Port2WriteParity] &&
        !StrToParityCode(View.ControlText(ctl::PortParity(2)), Port2Conf.ParityCode)) {
        err = "Konfiguracja portu szeregowego 2, ustaw paramertr: Parzystość";
        return false;
    }
    std::string rangeErr;
    if (Features[feature::Port2WriteAddress] &&
        !StrToDeviceAddr(View.ControlText(ctl::PortAddress(2)), Port2Conf.Address, rangeErr)) {
        err = "Konfiguracja portu szeregowego " + rangeErr;
        return false;
    }
    return true;
}
