/*
 * Reads a stream line by line through a 64 KiB buffer and splits the lines into fields. Peek
 * refills the buffer only when it is used up, Next moves past the byte Peek showed, and ReadLine
 * is built on Next, so bytes arrive in order and the source is read once. Rereading from the start
 * needs Reset, which drops the buffered bytes as well as seeking to the start.
 */
#include "recorder/HiokiLineStream.h"

#include "recorder/RecorderError.h"

void TLineStream::Reset()
{
    source_.Seek(0, platform::SeekOrigin::Begin);
    buffer_.clear();
    at_ = 0;
}

int TLineStream::Peek()
{
    if (at_ == buffer_.size()) {
        buffer_.resize(1 << 16);
        // The buffer shrinks to the bytes actually read, so at_ == size() again marks it used up.
        buffer_.resize(source_.Read(buffer_.data(), buffer_.size()));
        at_ = 0;
        if (buffer_.empty()) {
            // A failed read is no end of the text.
            if (std::string error = source_.ReadError(); !error.empty())
                throw ERecorderError(error);
            return -1;
        }
    }
    // The cast through unsigned char returns bytes above 127 as 128..255, which never collide with
    // the end value -1.
    return static_cast<unsigned char>(buffer_[at_]);
}

int TLineStream::Next()
{
    const int c = Peek();
    if (c >= 0)
        ++at_;
    return c;
}

std::string TLineStream::ReadLine()
{
    ++lineCount_;
    std::string line;
    for (;;) {
        // The length is checked before the next byte is read. Only CR and LF directly after the
        // cut are consumed, so the rest of a longer line begins the next line.
        if (line.size() == MaxLine) {
            // A line of exactly MaxLine characters still takes its own line end.
            while (Peek() == '\r')
                Next();
            if (Peek() == '\n')
                Next();
            return line;
        }
        const int c = Next();
        if (c < 0 || c == '\n')
            return line;
        // A CR is dropped wherever it appears in the line, not only before LF.
        if (c != '\r')
            line += static_cast<char>(c);
    }
}

std::vector<std::string> SplitHiokiFields(std::string_view line)
{
    // Every control character and the space act as separators; byte 0 does not, so it stays inside
    // a field.
    const auto separator = [](char c) { return c >= 1 && c <= ' '; };
    std::vector<std::string> fields;
    std::size_t i = 0;
    for (;;) {
        while (i < line.size() && separator(line[i]))
            ++i;
        if (i == line.size())
            return fields;
        std::string field;
        // Text after the closing quote, up to the next separator, is appended, so "ab"cd yields
        // abcd; an unclosed quote takes the rest of the line.
        if (line[i] == '"') {
            for (++i; i < line.size(); ++i) {
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i];
            }
        }
        while (i < line.size() && !separator(line[i]))
            field += line[i++];
        fields.push_back(std::move(field));
    }
}

std::vector<std::string> TLineStream::ReadFields() { return SplitHiokiFields(ReadLine()); }
