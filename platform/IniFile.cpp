#include "platform/IniFile.h"

#include "platform/Stream.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <sys/stat.h>
#include <utility>

namespace platform {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Drops the removed entries once they outnumber the live ones; true when it did.
template <class Entry, class IsRemoved>
bool Compact(std::vector<Entry>& entries, std::size_t& removed, IsRemoved isRemoved)
{
    if (removed * 2 <= entries.size())
        return false;
    std::erase_if(entries, isRemoved);
    removed = 0;
    return true;
}

std::size_t NameHash(std::string_view name)
{
    std::uint64_t hash = 14695981039346656037u;  // FNV-1a of the name in lower case
    for (char c : name) {
        hash ^= static_cast<unsigned char>(AsciiLower(c));
        hash *= 1099511628211u;
    }
    return static_cast<std::size_t>(hash);
}

constexpr std::size_t NoSlot = static_cast<std::size_t>(-1);

// The index operations (see IniFile::PositionIndex). `entries[position].same` links the entries
// of one name; `nameOf(position)` gives the name of an indexed entry and `nameOf.Indexed(position)`
// tells whether an entry is of the kind indexed (a live section, a live key line). Entries are
// appended to an index in order of position, from the first after the index was emptied.

// The slot of that name (of that NameHash), or NoSlot.
template <class Index, class NameOf>
std::size_t FindSlot(const Index& index, std::string_view name, std::size_t hash, NameOf nameOf)
{
    if (index.table.empty())
        return NoSlot;
    const std::size_t mask = index.table.size() - 1;
    for (std::size_t i = hash & mask; index.table[i] != 0; i = (i + 1) & mask)
        if (SameText(nameOf(index.table[i] - 1), name))
            return i;
    return NoSlot;
}

template <class Index, class NameOf>
std::size_t FindSlot(const Index& index, std::string_view name, NameOf nameOf)
{
    return FindSlot(index, name, NameHash(name), nameOf);
}

// Puts the last entry of a name (of that NameHash) not in the table into a free slot.
template <class Index>
void PlaceLast(Index& index, std::uint32_t last, std::size_t hash)
{
    const std::size_t mask = index.table.size() - 1;
    std::size_t i = hash & mask;
    while (index.table[i] != 0)
        i = (i + 1) & mask;
    index.table[i] = last + 1;
}

// Indexes the entry at `position`, after every indexed entry of its name.
template <class Index, class Entries, class NameOf>
void Append(Index& index, Entries& entries, std::size_t position, NameOf nameOf)
{
    const auto added = static_cast<std::uint32_t>(position);
    const std::string_view name = nameOf(added);
    const std::size_t hash = NameHash(name);
    if (const std::size_t slot = FindSlot(index, name, hash, nameOf); slot != NoSlot) {
        std::uint32_t& lastLink = entries[index.table[slot] - 1].same;
        entries[added].same = lastLink;  // the first of the name
        lastLink = added;
        index.table[slot] = added + 1;
        return;
    }
    if ((index.used + 1) * 2 > index.table.size()) {
        // At least four slots for each name.
        std::vector<std::uint32_t> old(std::bit_ceil(std::max<std::size_t>(16, 4 * (index.used + 1))), 0);
        old.swap(index.table);
        if (added <= 2 * old.size()) {
            // The last entry of each name, found in order of position: one pass over the
            // entries instead of a read at random for each slot, while they are not many more
            // than the slots (with many repeats the slots are read instead, so that growing
            // stays linear). Entries are indexed in order of position, so those before `added`
            // that nameOf.Indexed tells are all indexed, and the last of a name is the one whose
            // link leads back.
            for (std::uint32_t i = 0; i < added; ++i)
                if (nameOf.Indexed(i) && entries[i].same <= i)
                    PlaceLast(index, i, NameHash(nameOf(i)));
        } else {
            for (std::uint32_t slot : old)
                if (slot != 0)
                    PlaceLast(index, slot - 1, NameHash(nameOf(slot - 1)));
        }
    }
    entries[added].same = added;
    PlaceLast(index, added, hash);
    ++index.used;
}

// Empties a slot, moving the slots after it back where their probes would no longer reach them
// (deletion from linear probing without markers).
template <class Index, class NameOf>
void EraseSlot(Index& index, std::size_t slot, NameOf nameOf)
{
    const std::size_t mask = index.table.size() - 1;
    std::size_t hole = slot;
    for (std::size_t i = (slot + 1) & mask; index.table[i] != 0; i = (i + 1) & mask) {
        const std::size_t home = NameHash(nameOf(index.table[i] - 1)) & mask;
        // The entry stays when its home lies cyclically in (hole, i].
        const bool stays = hole <= i ? hole < home && home <= i : hole < home || home <= i;
        if (!stays) {
            index.table[hole] = index.table[i];
            hole = i;
        }
    }
    index.table[hole] = 0;
    --index.used;
}

// The first entry of that name, or npos.
template <class Index, class Entries, class NameOf>
std::size_t FindFirst(const Index& index, const Entries& entries, std::string_view name, NameOf nameOf)
{
    const std::size_t slot = FindSlot(index, name, nameOf);
    return slot != NoSlot ? entries[index.table[slot] - 1].same : std::string::npos;
}

// Takes the first entry of the name in that slot out of the index; returns its position.
template <class Index, class Entries, class NameOf>
std::size_t RemoveFirst(Index& index, Entries& entries, std::size_t slot, NameOf nameOf)
{
    const std::uint32_t last = index.table[slot] - 1;
    const std::uint32_t first = entries[last].same;
    if (first == last)
        EraseSlot(index, slot, nameOf);
    else
        entries[last].same = entries[first].same;
    return first;
}

std::string_view TrimmedView(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20)
        text.remove_suffix(1);
    return text;
}

bool IsSectionHeader(std::string_view line)
{
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

// Calls `take` with each line of `text` (CR LF, LF or CR ends a line; a NUL ends the text).
template <class Take>
void ForEachLine(std::string_view text, Take take)
{
    text = text.substr(0, text.find('\0'));
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        take(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        take(text.substr(start));
}

// The names of sections and of key lines, and which are indexed, for the index operations.
template <class Sections>
struct SectionNames {
    const Sections& sections;
    std::string_view operator()(std::size_t i) const { return sections[i].name; }
    bool Indexed(std::size_t i) const { return !sections[i].removed; }
};
template <class Sections>
auto NamesOf(const Sections& sections)
{
    return SectionNames<Sections>{sections};
}

template <class Lines>
struct LineKeys {
    const Lines& lines;
    std::string_view operator()(std::size_t i) const { return lines[i].Key(); }
    bool Indexed(std::size_t i) const { return lines[i].IsKey(); }
};
template <class Lines>
auto KeysOf(const Lines& lines)
{
    return LineKeys<Lines>{lines};
}

} // namespace

IniLoadResult IniFile::LoadFromFile(const std::string& path)
{
    fileName_ = path;
    unreadable_.clear();
    Clear();
    IniLoadResult result;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 && errno == ENOENT) {
        result.status = IniLoadStatus::Missing;
        return result;
    }
    std::string text;
    if (!ReadWholeFile(path, text, &result.error)) {
        result.status = IniLoadStatus::Unreadable;
        unreadable_ = path;
        return result;
    }
    SetText(text);
    return result;
}

void IniFile::SetText(std::string_view text)
{
    Clear();
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(3);  // a UTF-8 byte order mark is not part of the first line
    // The sections are counted first: growing the list as they come would copy it and hold
    // twice its size at times.
    std::size_t sectionCount = 0;
    ForEachLine(text, [&](std::string_view raw) {
        sectionCount += IsSectionHeader(TrimmedView(raw));
    });
    sections_.reserve(sectionCount);
    Section* current = nullptr;
    // A section's lines are trimmed to their count once it is complete.
    const auto close = [&] {
        if (current != nullptr)
            current->lines.shrink_to_fit();
    };
    ForEachLine(text, [&](std::string_view raw) {
        const std::string_view line = TrimmedView(raw);
        if (line.empty())
            return;
        if (IsSectionHeader(line)) {
            close();
            current = &AddSection(std::string(TrimmedView(line.substr(1, line.size() - 2))));
            return;
        }
        if (current == nullptr) {
            leading_.emplace_back(line);
            return;
        }
        const std::size_t eq = line.find('=');
        if (eq != std::string_view::npos && line.front() != ';')
            AddLine(*current, MakeKeyLine(TrimmedView(line.substr(0, eq)), TrimmedView(line.substr(eq + 1))));
        else
            AddLine(*current, Line{std::string(line), Line::Kept, 0});
    });
    close();
}

std::string IniFile::Text(std::string_view lineBreak) const
{
    std::string out;
    // A first line that begins with a byte order mark keeps it, since a read skips one.
    if (!leading_.empty() && leading_.front().starts_with(kByteOrderMark))
        out = kByteOrderMark;
    for (const std::string& line : leading_) {
        out += line;
        out += lineBreak;
    }
    for (const Section& section : sections_) {
        if (section.removed)
            continue;
        out += '[';
        out += section.name;
        out += ']';
        out += lineBreak;
        for (const Line& line : section.lines) {
            if (line.IsRemoved())
                continue;
            out += line.text;
            out += lineBreak;
        }
        out += lineBreak;
    }
    return out;
}

void IniFile::Clear()
{
    leading_.clear();
    sections_.clear();
    sectionIndex_ = {};
    removedSections_ = 0;
}

bool IniFile::UpdateFile(std::string* error) const
{
    if (!unreadable_.empty() && fileName_ == unreadable_) {
        if (error != nullptr)
            *error = fileName_ + ": nie zapisano: pliku nie można było odczytać";
        return false;
    }
    return WriteFileAtomic(fileName_, Text(), error);
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const
{
    const std::size_t at = FindFirst(sectionIndex_, sections_, name, NamesOf(sections_));
    return at != std::string::npos ? &sections_[at] : nullptr;
}

IniFile::Section* IniFile::FindSection(std::string_view name)
{
    return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

const IniFile::Line* IniFile::FindLine(const Section& section, std::string_view key)
{
    if (section.lines.size() <= IndexedLines) {
        for (const Line& line : section.lines)
            if (line.IsKey() && SameText(line.Key(), key))
                return &line;
        return nullptr;
    }
    const std::size_t at = FindFirst(section.keys, section.lines, key, KeysOf(section.lines));
    return at != std::string::npos ? &section.lines[at] : nullptr;
}

IniFile::Line* IniFile::FindLine(Section& section, std::string_view key)
{
    return const_cast<Line*>(FindLine(std::as_const(section), key));
}

const IniFile::Line* IniFile::FindKey(std::string_view sectionName, std::string_view key) const
{
    const Section* section = FindSection(sectionName);
    return section != nullptr ? FindLine(*section, key) : nullptr;
}

IniFile::Section& IniFile::AddSection(std::string name)
{
    sections_.push_back(Section{std::move(name), {}, {}, 0, 0, false});
    Append(sectionIndex_, sections_, sections_.size() - 1, NamesOf(sections_));
    return sections_.back();
}

IniFile::Line IniFile::MakeKeyLine(std::string_view key, std::string_view value)
{
    Line line;
    SetKeyLine(line, key, value);
    return line;
}

void IniFile::SetKeyLine(Line& line, std::string_view key, std::string_view value)
{
    std::string text;
    text.reserve(key.size() + 1 + value.size());
    text.append(key).append(1, '=').append(value);
    line.text = std::move(text);
    line.keySize = static_cast<std::uint32_t>(key.size());
}

void IniFile::AddLine(Section& section, Line line)
{
    section.lines.push_back(std::move(line));
    const std::size_t count = section.lines.size();
    if (count == IndexedLines + 1)
        IndexKeys(section);
    else if (count > IndexedLines && section.lines.back().IsKey())
        Append(section.keys, section.lines, count - 1, KeysOf(section.lines));
}

void IniFile::IndexKeys(Section& section)
{
    section.keys = {};
    if (section.lines.size() <= IndexedLines)
        return;
    for (std::size_t i = 0; i < section.lines.size(); ++i)
        if (section.lines[i].IsKey())
            Append(section.keys, section.lines, i, KeysOf(section.lines));
}

void IniFile::CompactSections()
{
    if (!Compact(sections_, removedSections_, [](const Section& section) { return section.removed; }))
        return;
    sectionIndex_ = {};
    for (std::size_t i = 0; i < sections_.size(); ++i)
        Append(sectionIndex_, sections_, i, NamesOf(sections_));
}

void IniFile::CompactLines(Section& section)
{
    if (Compact(section.lines, section.removedLines, [](const Line& line) { return line.IsRemoved(); }))
        IndexKeys(section);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const
{
    const Line* line = FindKey(section, key);
    return std::string(line != nullptr ? line->Value() : defaultValue);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const
{
    const Line* line = FindKey(section, key);
    return line != nullptr ? StrToIntDef(line->Value(), defaultValue) : defaultValue;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double IniFile::ReadFloat(std::string_view section, std::string_view key, double defaultValue,
                          char decimalSeparator) const
{
    const Line* line = FindKey(section, key);
    return line != nullptr ? StrToFloatDef(line->Value(), defaultValue, decimalSeparator) : defaultValue;
}

void IniFile::WriteString(std::string_view sectionName, std::string_view key, std::string_view value)
{
    Section* section = FindSection(sectionName);
    if (section == nullptr)
        section = &AddSection(std::string(sectionName));
    if (Line* line = FindLine(*section, key)) {
        SetKeyLine(*line, key, value);
        return;
    }
    AddLine(*section, MakeKeyLine(key, value));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value)
{
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

void IniFile::WriteFloat(std::string_view section, std::string_view key, double value, char decimalSeparator)
{
    WriteString(section, key, FloatToStr(value, decimalSeparator));
}

bool IniFile::SectionExists(std::string_view section) const
{
    return FindSection(section) != nullptr;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const
{
    return FindKey(section, key) != nullptr;
}

std::vector<std::string> IniFile::ReadSection(std::string_view sectionName) const
{
    std::vector<std::string> keys;
    if (const Section* section = FindSection(sectionName))
        for (const Line& line : section->lines)
            if (line.IsKey())
                keys.emplace_back(line.Key());
    return keys;
}

std::vector<std::string> IniFile::ReadSections() const
{
    std::vector<std::string> names;
    for (const Section& section : sections_)
        if (!section.removed)
            names.push_back(section.name);
    return names;
}

void IniFile::EraseSection(std::string_view section)
{
    const std::size_t slot = FindSlot(sectionIndex_, section, NamesOf(sections_));
    if (slot == NoSlot)
        return;
    const std::uint32_t last = sectionIndex_.table[slot] - 1;
    EraseSlot(sectionIndex_, slot, NamesOf(sections_));
    // Every section of the name, from the first to the last.
    for (std::uint32_t i = sections_[last].same, next;; i = next) {
        next = sections_[i].same;
        sections_[i] = Section{};
        sections_[i].removed = true;
        ++removedSections_;
        if (i == last)
            break;
    }
    CompactSections();
}

void IniFile::DeleteKey(std::string_view sectionName, std::string_view key)
{
    Section* section = FindSection(sectionName);
    if (section == nullptr)
        return;
    Line* line = nullptr;
    if (section->lines.size() <= IndexedLines) {
        line = FindLine(*section, key);
    } else if (const std::size_t slot = FindSlot(section->keys, key, KeysOf(section->lines)); slot != NoSlot) {
        line = &section->lines[RemoveFirst(section->keys, section->lines, slot, KeysOf(section->lines))];
    }
    if (line == nullptr)
        return;
    *line = Line{{}, Line::Removed, 0};
    ++section->removedLines;
    CompactLines(*section);
}

} // namespace platform
