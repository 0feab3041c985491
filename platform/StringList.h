#pragma once
// Text <-> lines with the string-list rules of the program's text files.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Lines end at CR LF, LF or a lone CR; a line end at the very end adds no empty line; the text
// ends at its first NUL byte.
std::vector<std::string> SplitLines(std::string_view text);

// Each line followed by `lineBreak`, as a string list's text is.
std::string LinesToText(const std::vector<std::string>& lines, std::string_view lineBreak = "\r\n");

} // namespace platform
