#pragma once
// The byte-level pieces of the light XML dialect: the token scanner and the text conversions
// of values, booleans and numbers.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TLhXMLNode;

// A read buffer with the line and character counters the reader's messages show (each plus
// one): lines are LF bytes passed, characters the bytes passed since the last LF. InTag tells
// whether the last '<' scanned still waits for its '>'.
class TTextStream {
public:
    explicit TTextStream(std::string bytes) : owned_(std::move(bytes)), data_(owned_) {}
    // Reads bytes that the caller keeps alive for the stream's lifetime.
    struct Borrow {};
    TTextStream(std::string_view bytes, Borrow) : data_(bytes) {}
    TTextStream(const TTextStream&) = delete;
    TTextStream& operator=(const TTextStream&) = delete;

    std::string_view Data() const { return data_; }
    std::size_t Position() const { return position_; }
    void SetPosition(std::size_t position) { position_ = position; }
    bool AtEnd() const { return position_ >= data_.size(); }

    unsigned Line = 0;
    unsigned Char = 0;
    bool InTag = false;

private:
    std::string owned_;
    std::string_view data_;
    std::size_t position_ = 0;
};

// Token flags.
enum : std::uint8_t {
    tfOpen = 1,         // '<' before any text
    tfClose = 2,        // '>' ended the token
    tfSlash = 4,        // '/' before any text
    tfQuestion = 8,     // '?'
    tfEquals = 16,      // '=' ended the token
    tfEnd = 32,         // the stream ended after the token
    tfSlashAfter = 64,  // '/' after text
};

// Deepest nesting of elements the reader accepts.
constexpr unsigned kXmlMaxDepth = 256;

// Scans one token from the stream's position. The token views the stream's buffer.
void ScanToken(TTextStream& stream, std::string_view& token, std::uint8_t& flags);

// Escapes a value for writing. UTF-8 mode: NUL, '"', '&', '<', TAB, LF and CR become "&#xHH;".
// 8-bit mode: every character but the plain ASCII set and the 18 Polish letters becomes
// "&#xHH;" with its code-page 1250 byte, except where that byte is not the character's own
// number: such a character stays as it is. A character without a byte is written with its
// Unicode number above 0xFF, as '?' below.
std::string XmlEscape(std::string_view text, bool utf8);
void XmlEscapeAppend(std::string& out, std::string_view text, bool utf8);

// Decodes a read value (UTF-8): CDATA, character references and the five named entities,
// walking from the end; then drops control characters at both ends. `utf8` false reads a
// reference up to 0xFF as a code-page 1250 byte.
std::string XmlDecode(std::string_view text, bool utf8 = true);
// Decodes a value as a file holds it: UTF-8 in UTF-8 mode, code page 1250 in 8-bit mode. A
// value that is not valid UTF-8 in UTF-8 mode is read as code page 1250, as a whole.
std::string XmlDecodeValue(std::string_view raw, bool utf8);
// The same, replacing the text of `out`, which `raw` must not view.
void XmlDecodeValueTo(std::string_view raw, bool utf8, std::string& out);

// Reads a Boolean word of nine (false, true) pairs; with `prefix` also the beginnings of the
// words, when all that match agree.
bool XmlStrToBool(std::string_view text, bool& value, int& pairIndex, bool prefix);
std::string XmlBoolToStr(bool value);
// 15 significant digits, '.' as the decimal separator.
std::string XmlFloatToStr(double value);

// Pieces between delimiters, CR and LF; empty pieces dropped; quoted text kept whole.
void SplitString(std::string_view text, std::vector<std::string>& list, char delimiter);

// A value as the writer puts it between quotes, in the file's encoding: escaped; in a CDATA
// section when it starts or ends with a control character, which a read would drop. A value
// that is not valid UTF-8 is taken as code page 1250, as the reader takes such a value.
void XmlAppendValue(std::string& out, std::string_view value, bool utf8);

// Byte-order mark (UTF-8 mode), declaration and the node's tree.
void WriteXmlDocument(TLhXMLNode& node, std::string& out, bool declaration, std::uint32_t mask,
                      bool utf8);
