#pragma once
// TLineStream: lines and tab-separated fields of a text over a stream.

#include "platform/Stream.h"

#include <cstdint>
#include <string>
#include <vector>

class TLineStream {
public:
    static constexpr std::size_t MaxLine = 4999;

    explicit TLineStream(platform::Stream& source) : source_(source) {}

    // Back to the start of the source; the line count stays.
    void Reset();
    // One line: LF ends it, CR is dropped, the end of the stream ends it; a line longer than
    // MaxLine characters is cut there and its rest is the next line. A failed read of the
    // source throws ERecorderError with its reason.
    std::string ReadLine();
    // One line split into fields: runs of characters 1..32 separate them; a field that starts
    // with '"' runs to the closing quote, a doubled quote standing for one.
    std::vector<std::string> ReadFields();
    // True when no byte is left to read.
    bool AtEnd() { return Peek() < 0; }

    std::int32_t LineCount() const { return lineCount_; }

private:
    // The next byte, or -1 at the end; Peek leaves it to be read.
    int Next();
    int Peek();

    platform::Stream& source_;
    std::string buffer_;
    std::size_t at_ = 0;
    std::int32_t lineCount_ = 0;
};

// Splits a line as ReadFields does.
std::vector<std::string> SplitHiokiFields(std::string_view line);
