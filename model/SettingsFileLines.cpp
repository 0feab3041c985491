#include "model/SettingsFileLines.h"

#include <algorithm>
#include <string_view>

#include "platform/Cp1250.h"
#include "platform/Stream.h"

bool ReadSettingsFileLines(const std::string& fileName, std::vector<std::string>& lines,
                           std::string& err)
{
    std::string bytes;
    if (!platform::ReadWholeFile(fileName, bytes, &err, MaxSettingsFile))
        return false;
    // Split as platform::SplitLines splits, at LF and at a CR that no LF follows, and before
    // decoding, so that the bounds count the file's bytes; unlike it, a NUL byte ends nothing.
    const std::string_view text(bytes);
    std::vector<std::string_view> read;
    for (std::size_t start = 0; start < text.size();) {
        if (read.size() == MaxSettingsLines) {
            err = fileName + ": więcej niż " + std::to_string(MaxSettingsLines) + " linii";
            return false;
        }
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        read.push_back(text.substr(start, end - start));
        start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    for (std::size_t i = 0; i < read.size(); ++i) {
        const auto refused = std::find_if(read[i].begin(), read[i].end(), IsRefusedLineByte);
        if (refused != read[i].end()) {
            err = fileName + ": bajt " + std::to_string(static_cast<unsigned char>(*refused)) + " w linii " +
                  std::to_string(i + 1);
            return false;
        }
        // The widgets that show a line lay it out in time proportional to its length.
        if (IsOverlongLine(read[i].size())) {
            err = fileName + ": linia " + std::to_string(i + 1) + " dłuższa niż " +
                  std::to_string(MaxSettingsLine) + " bajtów";
            return false;
        }
    }
    lines.clear();
    lines.reserve(read.size());
    for (const std::string_view line : read)
        lines.push_back(platform::Cp1250ToUtf8(line));
    return true;
}
