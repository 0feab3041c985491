#include "model/SettingsFileLines.h"

#include <algorithm>
#include <array>

#include "platform/Cp1250.h"
#include "platform/Stream.h"
#include "platform/StringList.h"
#include "platform/SysUtils.h"

namespace {

constexpr std::string_view kComment = "Komentarz:";

// The sections a header line opens, in the order the readers find them: the four read from
// their exact header (the permissions by either of two), the names also ignoring case (the
// control buttons take theirs so), and the test, which only its header line marks.
enum Section { kNastawy, kZezwolenia, kZdarzenia, kPorty, kTest, kSectionCount, kNone = kSectionCount };

Section SectionOf(const std::string& line)
{
    if (line.empty() || line.back() != ':')
        return kNone;
    if (line == "Nastawy:")
        return kNastawy;
    if (line == "Zezwolenia:" || line == "Blokady:")
        return kZezwolenia;
    if (line == "Porty:")
        return kPorty;
    if (platform::SameText(line, "Zdarzenia:"))
        return kZdarzenia;
    if (platform::SameText(line, "Test we-wy:"))
        return kTest;
    return kNone;
}

bool IsRule(const std::string& line)
{
    return !line.empty() && line.find_first_not_of('-') == std::string::npos;
}

bool EndsText(const std::string& line)
{
    return IsRule(line) || (!line.empty() && line.back() == ':');
}

// The comment's lines [first, last); an empty range when the file has no comment.
struct CommentRange {
    std::size_t first = 0;
    std::size_t last = 0;
    bool Holds(std::size_t line) const { return line >= first && line < last; }
};

CommentRange CommentOf(const std::vector<std::string>& lines)
{
    CommentRange comment;
    if (!FindTextSection(lines, kComment, comment.first, comment.last))
        comment = {};
    return comment;
}

bool Matches(const std::string& line, std::initializer_list<std::string_view> headers, bool ignoreCase)
{
    return std::any_of(headers.begin(), headers.end(), [&](std::string_view header) {
        return ignoreCase ? platform::SameText(line, header) : line == header;
    });
}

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

// The header a line that the scan counts for Section should have been.
const char* ExpectedHeader(Section section, const std::string& line)
{
    switch (section) {
    case kNastawy:
        return "Nastawy:";
    case kZezwolenia:
        return StartsWithText(WithoutLeadingBlanks(line), "blokady") ? "Blokady:" : "Zezwolenia:";
    case kZdarzenia:
        return "Zdarzenia:";
    default:
        return "Porty:";
    }
}

}  // namespace

namespace {

// The line breaks before the byte At, as platform::SplitLines breaks lines: at LF and at a CR
// that no LF follows.
std::size_t BreaksBefore(std::string_view bytes, std::size_t at)
{
    std::size_t breaks = 0;
    for (std::size_t i = 0; i < at; ++i)
        breaks += bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'));
    return breaks;
}

}  // namespace

bool ReadSettingsFileLines(const std::string& fileName, std::vector<std::string>& lines,
                           std::string& err)
{
    std::string bytes;
    if (!platform::ReadWholeFile(fileName, bytes, &err, MaxSettingsFile))
        return false;
    // The line splitter would end the file at a NUL byte and lose the rest.
    const std::size_t nul = bytes.find('\0');
    if (nul != std::string::npos) {
        err = fileName + ": bajt 0 w linii " + std::to_string(BreaksBefore(bytes, nul) + 1);
        return false;
    }
    // Counted before a string is made for each: a break at the very end starts no line.
    const bool endsInBreak = !bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r');
    if (BreaksBefore(bytes, bytes.size()) + (endsInBreak ? 0 : 1) > MaxSettingsLines) {
        err = fileName + ": więcej niż " + std::to_string(MaxSettingsLines) + " linii";
        return false;
    }
    // Split before decoding: the bounds count the file's bytes, and no byte but CR and LF breaks.
    std::vector<std::string> read = platform::SplitLines(bytes);
    // The widgets that show a line lay it out in time proportional to its length.
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (read[i].size() > MaxSettingsLine) {
            err = fileName + ": linia " + std::to_string(i + 1) + " dłuższa niż " +
                  std::to_string(MaxSettingsLine) + " bajtów";
            return false;
        }
    }
    for (std::string& line : read)
        line = platform::Cp1250ToUtf8(line);
    lines = std::move(read);
    return true;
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
    std::array<bool, kSectionCount> after{};
    for (auto line = rule + 1; line != lines.end(); ++line)
        if (const Section section = SectionOf(*line); section != kNone)
            after[section] = true;
    for (auto line = lines.begin() + static_cast<std::ptrdiff_t>(last); line != rule; ++line)
        if (const Section section = SectionOf(*line); section != kNone && !after[section])
            return true;
    last = static_cast<std::size_t>(rule - lines.begin());
    return true;
}

std::size_t FindHeaderLine(const std::vector<std::string>& lines, std::initializer_list<std::string_view> headers,
                           bool ignoreCase)
{
    const CommentRange comment = CommentOf(lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!comment.Holds(i) && Matches(lines[i], headers, ignoreCase))
            return i;
    }
    return std::string::npos;
}

std::size_t SectionDataLine(const std::vector<std::string>& lines, std::string_view header)
{
    const std::size_t at = FindHeaderLine(lines, {header});
    if (at == std::string::npos || at + 1 == lines.size())
        return std::string::npos;
    return at + 1;
}

std::array<std::size_t, 4> ScanSectionLines(const std::vector<std::string>& lines)
{
    std::array<std::size_t, 4> at;
    at.fill(std::string::npos);
    const CommentRange comment = CommentOf(lines);
    auto see = [&](Section section, std::size_t line) {
        if (at[section] == std::string::npos)
            at[section] = line;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (comment.Holds(i))
            continue;
        // The names hold no blanks: only the leading ones matter.
        const std::string_view line = WithoutLeadingBlanks(lines[i]);
        if (StartsWithText(line, "nastawy"))
            see(kNastawy, i);
        if (StartsWithText(line, "blokady") || StartsWithText(line, "zezwolenia"))
            see(kZezwolenia, i);
        if (StartsWithText(line, "zdarzenia"))
            see(kZdarzenia, i);
        if (StartsWithText(line, "porty:"))
            see(kPorty, i);
    }
    return at;
}

bool CheckSectionHeaders(const std::vector<std::string>& lines, const std::string& fileName, std::string& err)
{
    const CommentRange comment = CommentOf(lines);
    constexpr std::size_t kUnseen = std::string::npos;
    std::array<std::size_t, kSectionCount> seen;
    seen.fill(kUnseen);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (comment.Holds(i))
            continue;
        // A names header in other letters counts too: the control buttons take theirs from the
        // first in any letters, the names from the exact one.
        const Section section = SectionOf(lines[i]);
        if (section == kNone || section == kTest)
            continue;
        if (seen[section] != kUnseen) {
            err = fileName + ": nagłówek \"" + lines[i] + "\" w linii " + std::to_string(i + 1) +
                  " powtarza sekcję \"" + lines[seen[section]] + "\" z linii " + std::to_string(seen[section] + 1) +
                  "; nie wiadomo, którą odczytać";
            return false;
        }
        seen[section] = i;
    }
    // A section that the scan counts is read from its exact header only: without it the section
    // would be saved as the reader left it, empty.
    const std::array<std::size_t, 4> scanned = ScanSectionLines(lines);
    for (const Section section : {kNastawy, kZezwolenia, kZdarzenia, kPorty}) {
        const std::size_t header = seen[section];
        if (scanned[section] == kUnseen)
            continue;
        if (header == kUnseen || (section == kZdarzenia && lines[header] != "Zdarzenia:")) {
            const std::size_t line = header == kUnseen ? scanned[section] : header;
            err = fileName + ": linia " + std::to_string(line + 1) +
                  " nie jest odczytana jako nagłówek sekcji (nagłówek sekcji stoi sam w swojej linii, dokładnie \"" +
                  ExpectedHeader(section, lines[line]) + "\")";
            return false;
        }
        // The permissions and the names need a line; the others read as a file cut short.
        if ((section == kZezwolenia || section == kZdarzenia) && header + 1 == lines.size()) {
            err = fileName + ": nagłówek \"" + lines[header] + "\" w linii " + std::to_string(header + 1) +
                  " kończy plik; sekcja nie ma ani jednej linii";
            return false;
        }
    }
    return true;
}
