#pragma once
// An ini file held in memory. Sections and keys compare ignoring ASCII case; keys and values
// are trimmed when read from text; the first of duplicate sections or keys is the one read.
// Lines before the first section, comments and lines without '=' are kept in their places.
// Nothing is written to disk except by UpdateFile.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class IniLoadStatus {
    Loaded,      // the file was read
    Missing,     // there is no file: empty contents, and a save makes one
    Unreadable,  // the file is there but could not be read: empty contents, never saved over
};

struct IniLoadResult {
    IniLoadStatus status = IniLoadStatus::Loaded;
    std::string error;  // why an unreadable file could not be read, naming it
    // False only for an unreadable file.
    explicit operator bool() const { return status != IniLoadStatus::Unreadable; }
};

class IniFile {
public:
    IniFile() = default;

    // Points the object at `path`, empties it and reads the file. A file that is there but
    // cannot be read is never written over by UpdateFile.
    IniLoadResult LoadFromFile(const std::string& path);
    const std::string& FileName() const { return fileName_; }
    void SetFileName(std::string path) { fileName_ = std::move(path); }

    // Replaces the contents by the parsed text (CR LF, LF or CR line ends; a leading UTF-8
    // byte order mark is skipped).
    void SetText(std::string_view text);
    // The contents: each section's header, its lines, then an empty line, every line followed
    // by `lineBreak`.
    std::string Text(std::string_view lineBreak = "\n") const;
    void Clear();

    // Writes Text() to FileName() through an atomic replace; refused when FileName() is the
    // file that LoadFromFile could not read.
    bool UpdateFile(std::string* error = nullptr) const;

    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // Decimal, or hexadecimal with "0x" or '$'; the default when absent or not a number.
    int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
    // A number other than 0 is true; the default when absent or not a number.
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
    // The default when absent or not a number.
    double ReadFloat(std::string_view section, std::string_view key, double defaultValue,
                     char decimalSeparator = '.') const;

    // Replaces the first matching key's line, else appends the key to the section, else
    // appends a new section.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    // "1" or "0".
    void WriteBool(std::string_view section, std::string_view key, bool value);
    void WriteFloat(std::string_view section, std::string_view key, double value,
                    char decimalSeparator = '.');

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    // The keys of the section's key lines, in order.
    std::vector<std::string> ReadSection(std::string_view section) const;
    // The section names, in order.
    std::vector<std::string> ReadSections() const;
    // Removes every section of that name.
    void EraseSection(std::string_view section);
    // Removes the first matching key of the first matching section.
    void DeleteKey(std::string_view section, std::string_view key);

private:
    // Positions of named entries, looked up by name ignoring ASCII case: open addressing in a
    // table kept at most half full, one slot for each distinct name of the live entries. A slot
    // holds the position + 1 of the last entry of that name (0 is free); the entries of one name
    // are linked in order through their `same` fields, the last linking back to the first, so a
    // name's first entry is found, its first entry removed and another entry appended at its end
    // in constant time however often the name repeats.
    struct PositionIndex {
        std::vector<std::uint32_t> table;
        std::size_t used = 0;  // distinct names
    };

    // A key line ("key=value", trimmed on both sides of '=') or a line kept as it stands
    // (comment, text without '=').
    struct Line {
        static constexpr std::uint32_t Kept = 0xFFFFFFFF;     // a line kept as it stands
        static constexpr std::uint32_t Removed = 0xFFFFFFFE;  // deleted, left in place until
                                                               // the section is compacted
        std::string text;
        std::uint32_t keySize = Kept;  // a key line's key size (below Removed), else Kept or Removed
        std::uint32_t same = 0;        // while the section's keys are indexed: the next line of
                                       // the same key, the last one linking to the first
        bool IsKey() const { return keySize < Removed; }
        bool IsRemoved() const { return keySize == Removed; }
        std::string_view Key() const { return std::string_view(text).substr(0, keySize); }
        std::string_view Value() const
        {
            return IsKey() ? std::string_view(text).substr(keySize + 1) : std::string_view(text);
        }
    };
    // Sections up to this many lines are searched line by line; larger ones get a key index.
    static constexpr std::size_t IndexedLines = 16;
    struct Section {
        std::string name;
        std::vector<Line> lines;
        PositionIndex keys;  // filled only while the section has more than IndexedLines lines
        std::size_t removedLines = 0;
        std::uint32_t same = 0;  // the next section of the same name, the last one linking to
                                 // the first
        bool removed = false;    // erased, left in place until the sections are compacted
    };

    const Section* FindSection(std::string_view name) const;
    Section* FindSection(std::string_view name);
    static const Line* FindLine(const Section& section, std::string_view key);
    static Line* FindLine(Section& section, std::string_view key);
    const Line* FindKey(std::string_view section, std::string_view key) const;
    Section& AddSection(std::string name);
    static Line MakeKeyLine(std::string_view key, std::string_view value);
    // Makes `line` that key line, its place in the key index kept.
    static void SetKeyLine(Line& line, std::string_view key, std::string_view value);
    static void AddLine(Section& section, Line line);
    // Builds the key index of a section grown beyond IndexedLines, or drops it below that.
    static void IndexKeys(Section& section);
    // Drops removed entries once they outnumber the live ones, and rebuilds the index.
    void CompactSections();
    static void CompactLines(Section& section);

    std::string fileName_;
    std::string unreadable_;  // the path of the last load when the file could not be read
    std::vector<std::string> leading_;  // non-empty lines before the first section
    std::vector<Section> sections_;
    PositionIndex sectionIndex_;  // of the live sections
    std::size_t removedSections_ = 0;
};

} // namespace platform
