#pragma once
// Where the sections of a settings file stand: one scan of its lines finds the headers, and the
// version, the reader and the refusals all take them from it.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/KvoSettingsState.h"

// The lines of one section's header, 0-based; None where there is none. A line of the comment
// is text and counts for nothing.
struct TSectionLines {
    static constexpr std::size_t None = std::string::npos;

    std::size_t header = None;    // the first header line: the names' also in other letters
    std::size_t repeated = None;  // the second one
    std::size_t exact = None;     // the first line that is the header exactly
    std::size_t scanned = None;   // the first line that begins like the header (the version's count)
};

struct TSectionHeaders {
    std::array<TSectionLines, secCount> at{};  // by TKvoSection
    std::size_t lineCount = 0;                 // of the lines scanned

    // The version counts the section: a line begins like its header ("nastawy", "zezwolenia" or
    // "blokady", "zdarzenia", "porty:"), letter case and leading blanks aside; the test section
    // by its header in any letters.
    bool Counted(TKvoSection section) const;
    // The first line after the section's exact header; None when there is no such header or it
    // ends the file.
    std::size_t DataLine(TKvoSection section) const;
};

// Scans the lines once: the headers are "Nastawy:", "Zezwolenia:" or "Blokady:", "Zdarzenia:",
// "Porty:" as they stand, and "Test we-wy:" in any letters; "Zdarzenia:" in other letters is a
// header of the names too (the control buttons take theirs so), though not an exact one.
TSectionHeaders ScanSectionHeaders(const std::vector<std::string>& lines);

// False with Err (naming FileName, the line and why) when the headers do not say plainly which
// sections the file has: a section's header stands twice, or the version counts a section that
// no exact header opens, or the header of the permissions or of the names ends the file, or the
// set of sections is none that a version has or a file of one cut short keeps (the sections go
// "Nastawy:", "Zezwolenia:", "Zdarzenia:", "Porty:"; those of version 4 "Zdarzenia:", "Porty:").
bool CheckSectionHeaders(const TSectionHeaders& headers, const std::vector<std::string>& lines,
                         const std::string& fileName, std::string& err);

// A closing rule: a line of '-' only, which ends a text section.
bool IsRule(const std::string& line);

// The lines [First, Last) of a text section such as the comment, after the first line equal to
// Header. It runs to its closing rule (a line of '-' only) when every section header before the
// rule also stands after it: such a header is a line of the text. Otherwise, or without a rule,
// it ends at the first line ending in ':' or made of '-' only, or at the end. False when no line
// is the header.
bool FindTextSection(const std::vector<std::string>& lines, std::string_view header, std::size_t& first,
                     std::size_t& last);
