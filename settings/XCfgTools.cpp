/*
 * Implements the value handlers behind a TSettItem. Each type's tool reads and writes the owning
 * item's text through SetValue, GetValueOrDefault and GetValueText. Validate rewrites a candidate
 * text in place and returns false, usually with a message, when the text is refused or clamped.
 * MakeXCfgTool picks the tool by type index. Types without their own tool, DATE and TIME among
 * them, get the base tool, whose Validate always refuses. Dates are both read and written with
 * revision kRevision.
 */
#include "settings/XCfgTools.h"

#include <fmt/printf.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "XmlLight/FastStrings.h"
#include "XmlLight/WnStrUtils.h"
#include "XmlLight/XmlText.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"
#include "settings/SettingsHelpers.h"
#include "settings/SettingsTools.h"
#include "settings/mubase.h"

namespace {

constexpr std::uint16_t kRevision = 2007;

char PcSeparator() { return platform::PcFormatSettings().decimalSeparator; }

// A number, "True" or "False" (any case); throws std::invalid_argument otherwise.
bool StrToBool(const std::string& text)
{
    double x = 0;
    // The number form is tried first with the PC's separator, so "0" gives false and "2" gives
    // true.
    if (platform::TryStrToFloat(text, x, PcSeparator()))
        return x != 0;
    if (platform::SameText(text, "True"))
        return true;
    if (platform::SameText(text, "False"))
        return false;
    throw std::invalid_argument("'" + text + "' is not a valid boolean value");
}

// Reports a value that failed its check as the item reports a missing one.
void ReportInvalid(TSettItem& item, const std::string& message)
{
    // Sets the root group's Error and passes the message with the same "\\e" ending that
    // GetValueText uses.
    if (auto* root = dynamic_cast<TSettGroup*>(item.GetRoot()))
        root->Error = true;
    item.DoMessage(message + "\\e");
}

} // namespace

// ---- base -----------------------------------------------------------------------------------

std::string TBaseXCfgTool::Message(std::string_view key) const
{
    return SettingsText(key) + ":" + owner_.GetPath();
}

std::string TBaseXCfgTool::GetText() { return owner_.GetValueText(); }

bool TBaseXCfgTool::Validate(std::string&, std::string& message)
{
    // The base tool serves types with no handler of their own, so its check always fails with the
    // unknown-type text.
    message = SettingsText("TXT010");
    return false;
}

bool TBaseXCfgTool::GetAsBool() { return false; }

void TBaseXCfgTool::SetAsBool(bool value) { owner_.SetValue(value ? "1" : "0"); }

bool TBaseXCfgTool::GetDefAsBool() { return false; }

std::string TBaseXCfgTool::GetValueText() { return owner_.GetValueOrDefault(); }

platform::TDateTime TBaseXCfgTool::GetAsDateTime()
{
    return CmtrStrToDateTime(owner_.GetValueOrDefault(), kRevision);
}

void TBaseXCfgTool::SetAsDateTime(platform::TDateTime value)
{
    owner_.SetValue(CmtrDateTimeToStr(kRevision, value));
}

void TBaseXCfgTool::SetText(std::string_view text) { owner_.SetValue(text); }

void TBaseXCfgTool::SetAsFloat(double value)
{
    owner_.SetValue(platform::FloatToStr(value, PcSeparator()));
}

void TBaseXCfgTool::SetAsInteger(std::int64_t value) { owner_.SetValue(std::to_string(value)); }

double TBaseXCfgTool::GetAsFloat() { return ParseFloatDef(owner_.GetValueOrDefault(), 0); }

std::string TBaseXCfgTool::GetDisplayText() { return owner_.GetValueText(); }

std::string TBaseXCfgTool::GetDefDisplayText() { return owner_.Default(); }

bool TBaseXCfgTool::SetShownText(std::string_view text, std::string&)
{
    SetText(text);
    return true;
}

bool TBaseXCfgTool::ValidateCurrent(std::string& text, std::string& message)
{
    // Takes the current text through the type's GetText, so a FLOAT check sees the file form.
    text = GetText();
    return Validate(text, message);
}

// ---- BOOL -----------------------------------------------------------------------------------

bool TBoolXCfgTool::Validate(std::string& text, std::string& message)
{
    message.clear();
    bool value = false;
    int pair = 0;
    // On refusal the message stays empty; an accepted text is rewritten as "1" or "0".
    if (!XmlStrToBool(text, value, pair, false))
        return false;
    text = value ? "1" : "0";
    return true;
}

bool TBoolXCfgTool::GetAsBool() { return StrToBool(Owner().GetValueOrDefault()); }

bool TBoolXCfgTool::GetDefAsBool() { return StrToBool(Owner().Default()); }

std::string TBoolXCfgTool::GetValueText() { return GetAsBool() ? "1" : "0"; }

std::string TBoolXCfgTool::GetShownText()
{
    // The HIGH_STR and LOW_STR attributes name the shown words, with built-in defaults when they
    // are absent.
    return GetAsBool() ? Owner().ReadAttribute("HIGH_STR", "TAK")
                       : Owner().ReadAttribute("LOW_STR", "NIE");
}

bool TBoolXCfgTool::SetShownText(std::string_view text, std::string& message)
{
    const std::string low = Owner().ReadAttribute("LOW_STR", "NIE");
    const std::string high = Owner().ReadAttribute("HIGH_STR", "TAK");
    const std::string wanted = XmlUpperCase(text);
    // The typed text must be a case-insensitive prefix of a word, and the low word is tried first,
    // so with the defaults "n" selects false. An empty text matches neither word.
    if (!wanted.empty() && XmlUpperCase(low).starts_with(wanted)) {
        SetAsBool(false);
        return true;
    }
    if (!wanted.empty() && XmlUpperCase(high).starts_with(wanted)) {
        SetAsBool(true);
        return true;
    }
    message = fmt::format("{} not a bool value, allowed values: {},{}", text, low, high);
    return false;
}

// ---- INT ------------------------------------------------------------------------------------

bool TIntXCfgTool::Validate(std::string& text, std::string& message)
{
    message.clear();
    text = platform::Trim(text);
    auto notANumber = [&] {
        text = "0";
        message = Message("TXT005");
        return false;
    };
    int minimum = 0, maximum = 0;
    const TAttribItem* minText = Owner().FindAttribute("MIN");
    const TAttribItem* maxText = Owner().FindAttribute("MAX");
    // A MIN or MAX that is not an integer refuses any value, as a non-number is refused.
    if ((minText && !platform::TryStrToInt(minText->Value, minimum)) ||
        (maxText && !platform::TryStrToInt(maxText->Value, maximum)))
        return notANumber();

    std::int64_t value = 0;
    int integer = 0;
    double x = 0;
    if (platform::TryStrToInt(text, integer)) {
        value = integer;
    } else if (ParseFloat(text, x)) {
        // Not an integer: mapped onto the limits, -1 to MIN and 0 to MAX (-1000, 1000 without).
        const double lo = minText ? minimum : -1000;
        const double hi = maxText ? maximum : 1000;
        // Refused when rounding fails or the result falls outside the 32-bit range.
        if (!platform::TryRound((hi - lo) * (x + 1) + lo, value) || value < INT32_MIN ||
            value > INT32_MAX)
            return notANumber();
        text = std::to_string(value);
    } else {
        return notANumber();
    }

    bool ok = true;
    // An out-of-range value is clamped into text as the limit it passed, with the matching
    // message, and false is returned.
    if (minText && minimum > value) {
        text = std::to_string(minimum);
        message = Message("TXT002");
        ok = false;
    }
    if (maxText && maximum < value) {
        text = std::to_string(maximum);
        message = Message("TXT003");
        ok = false;
    }
    return ok;
}

// ---- FLOAT ----------------------------------------------------------------------------------

namespace {
// A FLOAT text as a file holds it: the number with '.', a text that holds no number as written.
std::string FloatInFileForm(const std::string& text)
{
    double x = 0;
    return ParseFloat(text, x) ? XmlFloatToStr(x) : text;
}
} // namespace

// A text that holds no number stays as it is, so that a check refuses it.
std::string TFloatXCfgTool::GetText() { return FloatInFileForm(Owner().GetValueText()); }

bool TFloatXCfgTool::Validate(std::string& text, std::string& message)
{
    message.clear();
    text = platform::Trim(text);
    auto fail = [&] {
        text = platform::FloatToStr(0, PcSeparator());
        message = Message("TXT004");
        return false;
    };
    double value = 0;
    // An empty text passes as 0.
    if (!ParseFloat(text, value) && !text.empty())
        return fail();

    const TAttribItem* minText = Owner().FindAttribute("MIN");
    const TAttribItem* maxText = Owner().FindAttribute("MAX");
    // A MIN or MAX holding "INF" gives NaN and refuses every value; an unreadable limit falls back
    // to -100 or 100.
    const double minimum = minText ? StrToFloatEx(minText->Value, -100) : 0;
    const double maximum = maxText ? StrToFloatEx(maxText->Value, 100) : 0;
    if ((minText && std::isnan(minimum)) || (maxText && std::isnan(maximum)))
        return fail();
    bool limited = false;
    if (minText && minimum > value) {
        text = platform::FloatToStr(minimum, PcSeparator());
        message = Message("TXT002");
        limited = true;
    }
    if (maxText && maximum < value) {
        text = platform::FloatToStr(maximum, PcSeparator());
        message = Message("TXT003");
        limited = true;
    }
    // An accepted value is rewritten in the PC's form, so "2.5" becomes "2,5" where ',' is the
    // separator.
    if (!limited)
        text = platform::FloatToStr(value, PcSeparator());
    return !limited;
}

std::string TFloatXCfgTool::GetDisplayText() { return GetText(); }

std::string TFloatXCfgTool::GetDefDisplayText() { return FloatInFileForm(Owner().Default()); }

// ---- STR ------------------------------------------------------------------------------------

bool TStrXCfgTool::Validate(std::string& text, std::string& message)
{
    message.clear();
    // MAX defaults to 16 and is measured with Utf8Length, so MAX 3 cuts "abcd" to "abc". A
    // negative MAX refuses every text and cuts it to empty.
    const int maximum = Owner().ReadIntAttribute("MAX", 16);
    const std::size_t limit = maximum < 0 ? 0 : static_cast<std::size_t>(maximum);
    if (platform::Utf8Length(text) <= limit && maximum >= 0)
        return true;
    text = platform::Utf8Left(text, limit);
    message = Owner().GetPath() + ":" + SettingsText("TXT007") + std::to_string(maximum);
    return false;
}

// ---- SELECT ---------------------------------------------------------------------------------

bool TSelectXCfgTool::Validate(std::string& text, std::string& message)
{
    message.clear();
    const std::string items = Owner().ReadAttribute("ITEMS", "");
    const int index = ListIndexOf(items, text);
    // An unknown text becomes the empty entry for index -1; a match is replaced by the list's own
    // spelling, so "on" becomes "ON".
    text = ListItem(items, index);
    if (index < 0)
        message = Message("TXT006");
    return index >= 0;
}

void TSelectXCfgTool::Translate(std::string_view language)
{
    const std::string descr = Owner().ReadAttribute("ITEMDESCR", "");
    if (!descr.empty())
        Owner().SetAttribute("ITEMDESCR", SelectLanguageText(language, "|", descr));
}

std::string TSelectXCfgTool::ShownList() const
{
    const std::string descr = Owner().ReadAttribute("ITEMDESCR", "");
    // The shown entries come from ITEMDESCR when it is present, else from ITEMS; both lists are
    // matched by index.
    return descr.empty() ? Owner().ReadAttribute("ITEMS", "") : descr;
}

int TSelectXCfgTool::GetSelectedIndex()
{
    std::string text, message;
    if (ValidateCurrent(text, message))
        return ListIndexOf(Owner().ReadAttribute("ITEMS", ""), text);
    // An invalid current value is reported and treated as the first entry.
    ReportInvalid(Owner(), message);
    return 0;
}

std::string TSelectXCfgTool::GetShownText()
{
    const int index = GetSelectedIndex();
    return index < 0 ? std::string() : ListItem(ShownList(), index);
}

bool TSelectXCfgTool::SetShownText(std::string_view text, std::string& message)
{
    // The typed text is looked up in the shown list ignoring case, also by a unique prefix or
    // substring, and the ITEMS entry at that index is stored.
    const int index = FindInList(ShownList(), text, true, true);
    if (index < 0) {
        message = Message("TXT006");
        return false;
    }
    SetText(ListItem(Owner().ReadAttribute("ITEMS", ""), index));
    return true;
}

// ---- IP, COM_NR, DATE_TIME, FILE_NAME -------------------------------------------------------

bool TIpXCfgTool::Validate(std::string& text, std::string& message)
{
    message.clear();
    std::uint32_t address = 0;
    if (StrToIP4Addr(text, address))
        return true;
    text = "0.0.0.0";
    message = Message("TXT008");
    return false;
}

bool TCommNrXCfgTool::Validate(std::string& text, std::string& message)
{
    message.clear();
    int number = 0;
    // A non-integer throws instead of returning false.
    if (!platform::TryStrToInt(text, number))
        throw std::invalid_argument("'" + text + "' is not a valid integer value");
    if (IsComPortPresent(number))
        return true;
    message = SettingsText("TXT009") + ":" + text;
    return false;
}

bool TDateTimeXCfgTool::Validate(std::string& text, std::string& message)
{
    message.clear();
    platform::TDateTime value = 0;
    std::string error;
    // The parse error is reported with the item's path; an accepted text is rewritten by
    // CmtrDateTimeToStr for kRevision.
    if (!TryCmtrStrToDateTime(text, kRevision, value, error)) {
        message = error + ":" + Owner().GetPath();
        return false;
    }
    text = CmtrDateTimeToStr(kRevision, value);
    return true;
}

bool TFileNameXCfgTool::Validate(std::string& text, std::string& message)
{
    message.clear();
    std::error_code ec;
    // Errors from the filesystem calls go to ec, so an unreadable path counts as missing and
    // nothing is thrown.
    if (std::filesystem::exists(text, ec) && !std::filesystem::is_directory(text, ec))
        return true;
    const std::string format = SettingsText("TXT028_s");
    try {
        message = fmt::sprintf(format, text);
    } catch (const std::exception&) {
        message = format + " " + text;  // a translated text that is not a format for one name
    }
    return false;
}

// ---- factory --------------------------------------------------------------------------------

std::unique_ptr<TBaseXCfgTool> MakeXCfgTool(std::uint8_t type, TSettItem& owner)
{
    switch (type) {
    case stBool: return std::make_unique<TBoolXCfgTool>(owner);
    case stInt: return std::make_unique<TIntXCfgTool>(owner);
    case stFloat: return std::make_unique<TFloatXCfgTool>(owner);
    case stStr: return std::make_unique<TStrXCfgTool>(owner);
    case stSelect: return std::make_unique<TSelectXCfgTool>(owner);
    case stIp: return std::make_unique<TIpXCfgTool>(owner);
    case stComNr: return std::make_unique<TCommNrXCfgTool>(owner);
    case stDateTime: return std::make_unique<TDateTimeXCfgTool>(owner);
    case stFileName: return std::make_unique<TFileNameXCfgTool>(owner);
    // stUnknown, DATE, TIME and any index past the table get the base tool.
    default: return std::make_unique<TBaseXCfgTool>(owner);
    }
}
