#pragma once
// Character-wise work on UTF-8 text: counts, cuts and padding count characters, never bytes.
// A byte that does not start a valid sequence counts as one character of its own.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Decodes the character at byte offset pos and moves pos past it. Returns false at the end
// of the text; an invalid byte gives U+FFFD and advances pos by one.
bool Utf8Next(std::string_view text, std::size_t& pos, char32_t& codePoint);

// The length in bytes of the valid character at byte offset pos (1 for ASCII); 0 where no
// valid character starts, or at the end.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos);

// Appends the UTF-8 form of a code point (an invalid one as U+FFFD).
void Utf8Append(std::string& out, char32_t codePoint);

// Writes the UTF-8 form of a valid code point to out, which has room for 4 bytes; returns
// its length.
std::size_t Utf8Encode(char32_t codePoint, char* out);

// Number of characters.
std::size_t Utf8Length(std::string_view text);

// Byte offset of character index `chars` (0-based); the text's size when it has fewer.
std::size_t Utf8Offset(std::string_view text, std::size_t chars);

// The first `count` characters.
std::string Utf8Left(std::string_view text, std::size_t count);

// `count` characters from character index `first` (0-based); shorter at the end of the text.
std::string Utf8Mid(std::string_view text, std::size_t first,
                    std::size_t count = std::string_view::npos);

// Right-aligned in blanks to `width` characters; a longer text is returned whole.
std::string PadLeft(std::string_view text, std::size_t width);

// Left-aligned, blanks appended up to `width` characters; a longer text is returned whole.
std::string PadRight(std::string_view text, std::size_t width);

} // namespace platform
