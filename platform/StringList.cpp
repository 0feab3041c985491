/*
 * Splits text into lines and joins lines back into text. SplitLines first counts the breaks so the
 * vector is reserved once, then cuts the text at each break. LinesToText appends the chosen break
 * after every line, so a non-empty list always gives text that ends in a break.
 */
#include "platform/StringList.h"

namespace platform {

std::vector<std::string> SplitLines(std::string_view text)
{
    // Everything from the first NUL on is dropped before breaks are counted or lines cut.
    const std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos)
        text = text.substr(0, nul);
    std::vector<std::string> lines;
    // Each line ends at a break (LF, or CR not followed by LF) or at the end of the text.
    std::size_t breaks = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        breaks += text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
    lines.reserve(breaks + 1);
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.emplace_back(text.substr(start, i - start));
        ++i;
        // A CR directly followed by LF is a single break: "a\r\nb" gives "a" and "b", with no
        // empty line between them.
        if (c == '\r' && i < text.size() && text[i] == '\n')
            ++i;
        start = i;
    }
    // A closing break leaves start at the end, so "a\n" gives only "a" and an empty text gives no
    // lines.
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

std::string LinesToText(const std::vector<std::string>& lines, std::string_view lineBreak)
{
    std::string out;
    for (const std::string& line : lines) {
        out += line;
        out += lineBreak;
    }
    return out;
}

} // namespace platform
