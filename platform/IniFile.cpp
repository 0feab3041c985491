#include "platform/IniFile.h"

#include "platform/Stream.h"
#include "platform/StringList.h"
#include "platform/SysUtils.h"

#include <cerrno>
#include <sys/stat.h>
#include <utility>

namespace platform {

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
            sections_.push_back(Section{Trim(std::string_view(line).substr(1, line.size() - 2)), {}});
            current = &sections_.back();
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
        current->lines.push_back(std::move(entry));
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
        out += '[';
        out += section.name;
        out += ']';
        out += lineBreak;
        for (const Line& line : section.lines) {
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
}

bool IniFile::UpdateFile(std::string* error) const
{
    if (!unreadable_.empty() && fileName_ == unreadable_) {
        if (error != nullptr)
            *error = fileName_ + ": not saved, the file could not be read";
        return false;
    }
    return WriteFileAtomic(fileName_, Text(), error);
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const
{
    for (const Section& section : sections_)
        if (SameText(section.name, name))
            return &section;
    return nullptr;
}

IniFile::Section* IniFile::FindSection(std::string_view name)
{
    return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

const IniFile::Line* IniFile::FindKey(std::string_view sectionName, std::string_view key) const
{
    const Section* section = FindSection(sectionName);
    if (section == nullptr)
        return nullptr;
    for (const Line& line : section->lines)
        if (line.isKey && SameText(line.key, key))
            return &line;
    return nullptr;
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
    if (section == nullptr) {
        sections_.push_back(Section{std::string(sectionName), {}});
        section = &sections_.back();
    }
    for (Line& line : section->lines) {
        if (line.isKey && SameText(line.key, key)) {
            line.key = std::string(key);
            line.value = std::string(value);
            return;
        }
    }
    section->lines.push_back(Line{true, std::string(key), std::string(value)});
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
            if (line.isKey)
                keys.push_back(line.key);
    return keys;
}

std::vector<std::string> IniFile::ReadSections() const
{
    std::vector<std::string> names;
    for (const Section& section : sections_)
        names.push_back(section.name);
    return names;
}

void IniFile::EraseSection(std::string_view section)
{
    std::erase_if(sections_, [&](const Section& s) { return SameText(s.name, section); });
}

void IniFile::DeleteKey(std::string_view sectionName, std::string_view key)
{
    Section* section = FindSection(sectionName);
    if (section == nullptr)
        return;
    for (auto it = section->lines.begin(); it != section->lines.end(); ++it) {
        if (it->isKey && SameText(it->key, key)) {
            section->lines.erase(it);
            return;
        }
    }
}

} // namespace platform
