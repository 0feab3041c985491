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

// Drops the removed entries once they outnumber the live ones; true when it did.
template <class Entry>
bool Compact(std::vector<Entry>& entries, std::size_t& removed)
{
    if (removed * 2 <= entries.size())
        return false;
    std::erase_if(entries, [](const Entry& entry) { return entry.removed; });
    removed = 0;
    return true;
}

std::size_t NameHash(std::string_view name)
{
    std::uint64_t hash = 14695981039346656037u;  // FNV-1a
    for (char c : name) {
        hash ^= static_cast<unsigned char>(AsciiLower(c));
        hash *= 1099511628211u;
    }
    return static_cast<std::size_t>(hash);
}

// The index operations; `nameOf(position, name)` gives an entry's name and is false for a
// removed one.
template <class Index>
void Insert(Index& index, std::uint32_t position, std::string_view name)
{
    const std::size_t mask = index.table.size() - 1;
    std::size_t i = NameHash(name) & mask;
    while (index.table[i] != 0)
        i = (i + 1) & mask;
    index.table[i] = position + 1;
    ++index.used;
}

template <class Index, class NameOf>
void Add(Index& index, std::size_t position, std::string_view name, NameOf nameOf)
{
    if ((index.used + 1) * 2 > index.table.size()) {
        // At least four slots for each entry, removed entries left out.
        std::vector<std::uint32_t> old(std::bit_ceil(std::max<std::size_t>(16, 4 * (index.used + 1))), 0);
        old.swap(index.table);
        index.used = 0;
        std::string_view oldName;
        for (std::uint32_t slot : old)
            if (slot != 0 && nameOf(slot - 1, oldName))
                Insert(index, slot - 1, oldName);
    }
    Insert(index, static_cast<std::uint32_t>(position), name);
}

// Calls visit(position) for every live entry of that name.
template <class Index, class NameOf, class Visit>
void ForEachNamed(const Index& index, std::string_view name, NameOf nameOf, Visit visit)
{
    if (index.table.empty())
        return;
    const std::size_t mask = index.table.size() - 1;
    std::string_view found;
    for (std::size_t i = NameHash(name) & mask; index.table[i] != 0; i = (i + 1) & mask)
        if (nameOf(index.table[i] - 1, found) && SameText(found, name))
            visit(index.table[i] - 1);
}

// The first live entry of that name, or npos.
template <class Index, class NameOf>
std::size_t FindFirst(const Index& index, std::string_view name, NameOf nameOf)
{
    std::size_t first = std::string::npos;
    ForEachNamed(index, name, nameOf, [&](std::size_t position) { first = std::min(first, position); });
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

// The names of live sections and of live key lines, for the index operations.
template <class Sections>
auto NamesOf(const Sections& sections)
{
    return [&sections](std::size_t i, std::string_view& name) {
        if (sections[i].removed)
            return false;
        name = sections[i].name;
        return true;
    };
}

template <class Lines>
auto KeysOf(const Lines& lines)
{
    return [&lines](std::size_t i, std::string_view& name) {
        if (lines[i].removed || !lines[i].isKey)
            return false;
        name = lines[i].Key();
        return true;
    };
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
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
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
            AddLine(*current, Line{std::string(line), 0, false, false});
    });
    close();
}

std::string IniFile::Text(std::string_view lineBreak) const
{
    std::string out;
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
            if (line.removed)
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
    const std::size_t at = FindFirst(sectionIndex_, name, NamesOf(sections_));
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
            if (line.isKey && !line.removed && SameText(line.Key(), key))
                return &line;
        return nullptr;
    }
    const std::size_t at = FindFirst(section.keys, key, KeysOf(section.lines));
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
    sections_.push_back(Section{std::move(name), {}, {}, 0, false});
    Add(sectionIndex_, sections_.size() - 1, sections_.back().name, NamesOf(sections_));
    return sections_.back();
}

IniFile::Line IniFile::MakeKeyLine(std::string_view key, std::string_view value)
{
    std::string text;
    text.reserve(key.size() + 1 + value.size());
    text.append(key).append(1, '=').append(value);
    return Line{std::move(text), static_cast<std::uint32_t>(key.size()), true, false};
}

void IniFile::AddLine(Section& section, Line line)
{
    section.lines.push_back(std::move(line));
    const std::size_t count = section.lines.size();
    if (count == IndexedLines + 1)
        IndexKeys(section);
    else if (count > IndexedLines && section.lines.back().isKey)
        Add(section.keys, count - 1, section.lines.back().Key(), KeysOf(section.lines));
}

void IniFile::IndexKeys(Section& section)
{
    section.keys = {};
    if (section.lines.size() <= IndexedLines)
        return;
    for (std::size_t i = 0; i < section.lines.size(); ++i)
        if (section.lines[i].isKey && !section.lines[i].removed)
            Add(section.keys, i, section.lines[i].Key(), KeysOf(section.lines));
}

void IniFile::CompactSections()
{
    if (!Compact(sections_, removedSections_))
        return;
    sectionIndex_ = {};
    for (std::size_t i = 0; i < sections_.size(); ++i)
        Add(sectionIndex_, i, sections_[i].name, NamesOf(sections_));
}

void IniFile::CompactLines(Section& section)
{
    if (Compact(section.lines, section.removedLines))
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
        *line = MakeKeyLine(key, value);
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
            if (line.isKey && !line.removed)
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
    std::vector<std::size_t> found;
    ForEachNamed(sectionIndex_, section, NamesOf(sections_),
                 [&](std::size_t i) { found.push_back(i); });
    for (std::size_t i : found) {
        sections_[i] = Section{};
        sections_[i].removed = true;
    }
    removedSections_ += found.size();
    CompactSections();
}

void IniFile::DeleteKey(std::string_view sectionName, std::string_view key)
{
    Section* section = FindSection(sectionName);
    if (section == nullptr)
        return;
    Line* line = FindLine(*section, key);
    if (line == nullptr)
        return;
    *line = Line{};
    line->removed = true;
    ++section->removedLines;
    CompactLines(*section);
}

} // namespace platform
