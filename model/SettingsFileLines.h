#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// The bounds of a settings file, in its own bytes (code page 1250: one byte a character, line
// ends apart) and in lines; its files are a few kB and a few hundred lines. The reader refuses
// what exceeds them, and the writer writes nothing that would. The window shows each line of
// the comment in its memo, at a cost per line that the bound on the lines keeps small.
inline constexpr std::size_t MaxSettingsLine = 1 << 18;
inline constexpr std::size_t MaxSettingsFile = 1 << 20;
inline constexpr std::size_t MaxSettingsLines = 1 << 14;

// The lines of a code page 1250 text file, as UTF-8; Err gets the system's reason on failure, a
// file larger than MaxSettingsFile (refused before it is read), or the line of a NUL byte, or
// that the file has more than MaxSettingsLines lines or a line longer than MaxSettingsLine,
// which no settings file holds. Lines are numbered as platform::SplitLines splits them.
bool ReadSettingsFileLines(const std::string& fileName, std::vector<std::string>& lines,
                           std::string& err);

// The lines [First, Last) of a text section such as the comment, after the first line equal to
// Header. It runs to its closing rule (a line of '-' only) when every section header before the
// rule also stands after it: such a header is a line of the text. Otherwise, or without a rule,
// it ends at the first line ending in ':' or made of '-' only, or at the end. False when no line
// is the header.
bool FindTextSection(const std::vector<std::string>& lines, std::string_view header, std::size_t& first,
                     std::size_t& last);

// The index of the first line outside the comment equal to one of Headers (ignoring letter case
// when asked); npos when none.
std::size_t FindHeaderLine(const std::vector<std::string>& lines, std::initializer_list<std::string_view> headers,
                           bool ignoreCase = false);

// The index of the line after the first line outside the comment equal to Header; npos when no
// such line is the header or it is the last line, which starts no section.
std::size_t SectionDataLine(const std::vector<std::string>& lines, std::string_view header);

// For each section that the version scan counts (the times, the permissions, the names, the
// ports, in this order), the first line outside the comment that begins like its header, letter
// case and leading blanks aside ("nastawy", "zezwolenia" or "blokady", "zdarzenia", "porty:");
// npos for none.
std::array<std::size_t, 4> ScanSectionLines(const std::vector<std::string>& lines);

// False with Err (naming FileName, the line and why) when the file does not say plainly where a
// section is: the header of a section ("Nastawy:", "Zezwolenia:" or "Blokady:", "Zdarzenia:" in
// any letter case, "Porty:") stands twice outside the comment, or the scan sees a section where
// no exact header opens it, or the header of the permissions or of the names is the last line.
bool CheckSectionHeaders(const std::vector<std::string>& lines, const std::string& fileName, std::string& err);
