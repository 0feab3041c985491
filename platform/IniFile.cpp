#include "platform/IniFile.h"

#include "platform/Stream.h"
#include "platform/StringList.h"
#include "platform/SysUtils.h"

#include <cerrno>
#include <cstdint>
#include <sys/stat.h>
#include <utility>

namespace platform {

namespace {

// Drops the removed entries once they outnumber the live ones, and renumbers the index of the
// names that `name` gives (null: an entry without a name).
template <class Entry, class Index, class Name>
void Compact(std::vector<Entry>& entries, std::size_t& removed, Index& index, Name name)
{
    if (removed * 2 <= entries.size())
        return;
    std::erase_if(entries, [](const Entry& entry) { return entry.removed; });
    removed = 0;
    index.clear();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (const std::string* text = name(entries[i]))
            index[*text].push_back(i);
}

} // namespace

std::size_t IniFile::NameHash::operator()(std::string_view name) const
{
    std::uint64_t hash = 14695981039346656037u;  // FNV-1a
    for (char c : name) {
        hash ^= static_cast<unsigned char>(AsciiLower(c));
        hash *= 1099511628211u;
    }
    return static_cast<std::size_t>(hash);
}

bool IniFile::NameEqual::operator()(std::string_view a, std::string_view b) const
{
    return SameText(a, b);
}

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
    Section* current = nullptr;
    for (const std::string& raw : SplitLines(text)) {
        std::string line = Trim(raw);
        if (line.empty())
            continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            current = &AddSection(Trim(std::string_view(line).substr(1, line.size() - 2)));
            continue;
        }
        if (current == nullptr) {
            leading_.push_back(std::move(line));
            continue;
        }
        Line entry;
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos && line.front() != ';') {
            entry.isKey = true;
            entry.key = Trim(std::string_view(line).substr(0, eq));
            entry.value = Trim(std::string_view(line).substr(eq + 1));
        } else {
            entry.value = std::move(line);
        }
        AddLine(*current, std::move(entry));
    }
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
            if (line.isKey) {
                out += line.key;
                out += '=';
            }
            out += line.value;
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
    sectionIndex_.clear();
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
    const auto found = sectionIndex_.find(name);
    return found != sectionIndex_.end() ? &sections_[found->second.front()] : nullptr;
}

IniFile::Section* IniFile::FindSection(std::string_view name)
{
    return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

const IniFile::Line* IniFile::FindLine(const Section& section, std::string_view key)
{
    const auto found = section.keys.find(key);
    return found != section.keys.end() ? &section.lines[found->second.front()] : nullptr;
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
    sectionIndex_[name].push_back(sections_.size());
    sections_.push_back(Section{std::move(name), {}, {}, 0, false});
    return sections_.back();
}

void IniFile::AddLine(Section& section, Line line)
{
    if (line.isKey)
        section.keys[line.key].push_back(section.lines.size());
    section.lines.push_back(std::move(line));
}

void IniFile::CompactSections()
{
    Compact(sections_, removedSections_, sectionIndex_, [](const Section& s) { return &s.name; });
}

void IniFile::CompactLines(Section& section)
{
    Compact(section.lines, section.removedLines, section.keys,
            [](const Line& line) { return line.isKey ? &line.key : nullptr; });
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const
{
    const Line* line = FindKey(section, key);
    return std::string(line != nullptr ? std::string_view(line->value) : defaultValue);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const
{
    const Line* line = FindKey(section, key);
    return line != nullptr ? StrToIntDef(line->value, defaultValue) : defaultValue;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double IniFile::ReadFloat(std::string_view section, std::string_view key, double defaultValue,
                          char decimalSeparator) const
{
    const Line* line = FindKey(section, key);
    return line != nullptr ? StrToFloatDef(line->value, defaultValue, decimalSeparator) : defaultValue;
}

void IniFile::WriteString(std::string_view sectionName, std::string_view key, std::string_view value)
{
    Section* section = FindSection(sectionName);
    if (section == nullptr)
        section = &AddSection(std::string(sectionName));
    if (Line* line = FindLine(*section, key)) {
        line->key = std::string(key);
        line->value = std::string(value);
        return;
    }
    AddLine(*section, Line{true, std::string(key), std::string(value), false});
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
                keys.push_back(line.key);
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
    const auto found = sectionIndex_.find(section);
    if (found == sectionIndex_.end())
        return;
    for (std::size_t i : found->second) {
        sections_[i] = Section{};
        sections_[i].removed = true;
    }
    removedSections_ += found->second.size();
    sectionIndex_.erase(found);
    CompactSections();
}

void IniFile::DeleteKey(std::string_view sectionName, std::string_view key)
{
    Section* section = FindSection(sectionName);
    if (section == nullptr)
        return;
    const auto found = section->keys.find(key);
    if (found == section->keys.end())
        return;
    std::vector<std::size_t>& positions = found->second;
    section->lines[positions.front()] = Line{};
    section->lines[positions.front()].removed = true;
    ++section->removedLines;
    positions.erase(positions.begin());
    if (positions.empty())
        section->keys.erase(found);
    CompactLines(*section);
}

} // namespace platform
