#include "model/SectionHeaders.h"

#include <algorithm>
#include <span>

#include "platform/SysUtils.h"

namespace {

constexpr std::size_t None = TSectionLines::None;
// The sections that the reader reads, in the order a file of versions 1 to 3 has them; a file
// of version 4 has the last two.
constexpr std::array<TKvoSection, 4> kReadSections = {secNastawy, secZezwolenia, secZdarzenia, secPorty};
constexpr std::span<const TKvoSection> kVersion4Sections(kReadSections.begin() + 2, kReadSections.end());

// What a line is to the scan: the section its header or its beginning names (secCount: none).
struct LineKind {
    TKvoSection section = secCount;
    bool header = false;  // a header of the section
    bool exact = false;   // the header as it should stand
};

// The line without its leading blanks and control characters.
std::string_view WithoutLeadingBlanks(std::string_view line)
{
    std::size_t first = 0;
    while (first < line.size() && static_cast<unsigned char>(line[first]) <= 0x20)
        ++first;
    return line.substr(first);
}

bool StartsWithText(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && platform::SameText(text.substr(0, prefix.size()), prefix);
}

LineKind KindOf(const std::string& line)
{
    if (!line.empty() && line.back() == ':') {
        if (line == "Nastawy:")
            return {secNastawy, true, true};
        if (line == "Zezwolenia:" || line == "Blokady:")
            return {secZezwolenia, true, true};
        if (line == "Porty:")
            return {secPorty, true, true};
        if (platform::SameText(line, "Zdarzenia:"))
            return {secZdarzenia, true, line == "Zdarzenia:"};
        if (platform::SameText(line, "Test we-wy:"))
            return {secTest, true, true};
    }
    // The names hold no blanks: only the leading ones matter.
    const std::string_view text = WithoutLeadingBlanks(line);
    if (StartsWithText(text, "nastawy"))
        return {secNastawy};
    if (StartsWithText(text, "blokady") || StartsWithText(text, "zezwolenia"))
        return {secZezwolenia};
    if (StartsWithText(text, "zdarzenia"))
        return {secZdarzenia};
    if (StartsWithText(text, "porty:"))
        return {secPorty};
    return {};
}

bool EndsText(const std::string& line)
{
    return IsRule(line) || (!line.empty() && line.back() == ':');
}

const char* HeaderOf(TKvoSection section)
{
    switch (section) {
    case secNastawy:
        return "Nastawy:";
    case secZezwolenia:
        return "Zezwolenia:";
    case secZdarzenia:
        return "Zdarzenia:";
    default:
        return "Porty:";
    }
}

// The header a line that the version counts for Section should have been.
const char* ExpectedHeader(TKvoSection section, const std::string& line)
{
    if (section == secZezwolenia && StartsWithText(WithoutLeadingBlanks(line), "blokady"))
        return "Blokady:";
    return HeaderOf(section);
}

std::string LineText(std::size_t line)
{
    return std::to_string(line + 1);
}

}  // namespace

bool IsRule(const std::string& line)
{
    return !line.empty() && line.find_first_not_of('-') == std::string::npos;
}

bool TSectionHeaders::Counted(TKvoSection section) const
{
    const TSectionLines& lines = at[section];
    return (section == secTest ? lines.header : lines.scanned) != None;
}

std::size_t TSectionHeaders::DataLine(TKvoSection section) const
{
    const std::size_t header = at[section].exact;
    return header != None && header + 1 < lineCount ? header + 1 : None;
}

bool FindTextSection(const std::vector<std::string>& lines, std::string_view header, std::size_t& first,
                     std::size_t& last)
{
    const auto at = std::find(lines.begin(), lines.end(), header);
    if (at == lines.end())
        return false;
    first = static_cast<std::size_t>(at - lines.begin()) + 1;
    last = static_cast<std::size_t>(std::find_if(at + 1, lines.end(), EndsText) - lines.begin());
    const auto rule = std::find_if(at + 1, lines.end(), IsRule);
    if (rule == lines.end() || last == static_cast<std::size_t>(rule - lines.begin()))
        return true;
    // A header before the rule whose section stands after it too is a line of the text; one
    // that stands only there may open its section in a file whose text has no rule of its own.
    std::array<bool, secCount> after{};
    for (auto line = rule + 1; line != lines.end(); ++line)
        if (const LineKind kind = KindOf(*line); kind.header)
            after[kind.section] = true;
    for (auto line = lines.begin() + static_cast<std::ptrdiff_t>(last); line != rule; ++line)
        if (const LineKind kind = KindOf(*line); kind.header && !after[kind.section])
            return true;
    last = static_cast<std::size_t>(rule - lines.begin());
    return true;
}

TSectionHeaders ScanSectionHeaders(const std::vector<std::string>& lines)
{
    TSectionHeaders headers;
    headers.lineCount = lines.size();
    std::size_t commentFirst = 0;
    std::size_t commentLast = 0;
    if (!FindTextSection(lines, "Komentarz:", commentFirst, commentLast))
        commentFirst = commentLast = 0;
    auto see = [](std::size_t& slot, std::size_t line) {
        if (slot == None)
            slot = line;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i >= commentFirst && i < commentLast)
            continue;
        const LineKind kind = KindOf(lines[i]);
        if (kind.section == secCount)
            continue;
        TSectionLines& at = headers.at[kind.section];
        if (kind.section != secTest)
            see(at.scanned, i);
        if (kind.header && at.header == None)
            at.header = i;
        else if (kind.header)
            see(at.repeated, i);
        if (kind.exact)
            see(at.exact, i);
    }
    return headers;
}

bool CheckSectionHeaders(const TSectionHeaders& headers, const std::vector<std::string>& lines,
                         const std::string& fileName, std::string& err)
{
    // The first header in the file that repeats its section: a names header in other letters
    // counts too, as the control buttons take theirs from the first in any letters, the names
    // from the exact one.
    const TSectionLines* twice = nullptr;
    for (const TKvoSection section : kReadSections) {
        const TSectionLines& at = headers.at[section];
        if (at.repeated != None && (!twice || at.repeated < twice->repeated))
            twice = &at;
    }
    if (twice) {
        err = fileName + ": nagłówek \"" + lines[twice->repeated] + "\" w linii " + LineText(twice->repeated) +
              " powtarza sekcję \"" + lines[twice->header] + "\" z linii " + LineText(twice->header) +
              "; nie wiadomo, którą odczytać";
        return false;
    }
    // A section that the version counts is read from its exact header only: without it the
    // section would be saved as the reader left it, empty.
    for (const TKvoSection section : kReadSections) {
        const TSectionLines& at = headers.at[section];
        if (at.scanned == None)
            continue;
        if (at.header == None || at.header != at.exact) {
            const std::size_t line = at.header == None ? at.scanned : at.header;
            err = fileName + ": linia " + LineText(line) +
                  " nie jest odczytana jako nagłówek sekcji (nagłówek sekcji stoi sam w swojej linii, dokładnie \"" +
                  ExpectedHeader(section, lines[line]) + "\")";
            return false;
        }
        // The permissions and the names need a line; the others read as a file cut short.
        if ((section == secZezwolenia || section == secZdarzenia) && at.header + 1 == lines.size()) {
            err = fileName + ": nagłówek \"" + lines[at.header] + "\" w linii " + LineText(at.header) +
                  " kończy plik; sekcja nie ma ani jednej linii";
            return false;
        }
    }
    // The sections a version has, or a file of it cut short keeps: those of version 4 when the
    // first two are missing. Any other set would load as version 0 and save without its ports.
    const bool version4 = !headers.Counted(secNastawy) && !headers.Counted(secZezwolenia);
    const std::span<const TKvoSection> order = version4 ? kVersion4Sections : kReadSections;
    for (auto missing = order.begin(); missing != order.end(); ++missing) {
        if (headers.Counted(*missing))
            continue;
        const auto present = std::find_if(missing + 1, order.end(),
                                          [&](TKvoSection section) { return headers.Counted(section); });
        if (present == order.end())
            break;
        const std::size_t line = headers.at[*present].header;
        err = fileName + ": linia " + LineText(line) + " zaczyna sekcję \"" + lines[line] + "\", ale brak sekcji \"" +
              HeaderOf(*missing) + "\", która ją poprzedza; żadna wersja nie ma takiego zestawu sekcji";
        return false;
    }
    return true;
}
