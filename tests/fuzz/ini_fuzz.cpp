// Feeds bytes to the ini file as its text (Kvo.ini, an INF), then edits it with names it holds
// and saves it: the saved text must read back to the same sections and keys. Every read and
// edit is also done on a plain reference, whose names are searched line by line from the top,
// and each read, and the text at the end, must agree with it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/IniFile.h"
#include "platform/SysUtils.h"

namespace {

// The sections, and the keys of each, in order.
std::vector<std::vector<std::string>> Shape(const platform::IniFile& ini)
{
    std::vector<std::vector<std::string>> shape;
    for (const std::string& section : ini.ReadSections()) {
        shape.push_back({section});
        for (const std::string& key : ini.ReadSection(section))
            shape.back().push_back(key);
    }
    return shape;
}

// The ini file's text as plain lists: the first section and key of a name are the first met
// from the top.
class PlainIni {
public:
    // Text as IniFile::Text("\n") gives it: trimmed lines, "key=value" key lines.
    explicit PlainIni(std::string_view text)
    {
        Section* current = nullptr;
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            const std::string_view line = text.substr(start, end - start);
            start = end + 1;
            if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
                sections_.push_back({std::string(line.substr(1, line.size() - 2)), {}});
                current = &sections_.back();
            } else if (current == nullptr) {
                leading_.append(line).append("\n");
            } else if (!line.empty()) {
                const std::size_t eq = line.front() == ';' ? std::string_view::npos : line.find('=');
                current->lines.push_back({std::string(line), eq});
            }
        }
    }

    bool Has(std::string_view section) const { return Find(section) != nullptr; }
    bool Read(std::string_view section, std::string_view key, std::string& value) const
    {
        const Section* s = Find(section);
        const Line* line = s != nullptr ? FindKey(*s, key) : nullptr;
        if (line != nullptr)
            value = line->text.substr(line->keySize + 1);
        return line != nullptr;
    }
    std::vector<std::string> Keys(std::string_view section) const
    {
        std::vector<std::string> keys;
        if (const Section* s = Find(section))
            for (const Line& line : s->lines)
                if (line.keySize != std::string_view::npos)
                    keys.push_back(line.text.substr(0, line.keySize));
        return keys;
    }
    std::vector<std::string> Sections() const
    {
        std::vector<std::string> names;
        for (const Section& s : sections_)
            names.push_back(s.name);
        return names;
    }
    void Write(std::string_view section, std::string_view key, std::string_view value)
    {
        Section* s = Find(section);
        if (s == nullptr) {
            sections_.push_back({std::string(section), {}});
            s = &sections_.back();
        }
        const Line line{std::string(key) + "=" + std::string(value), key.size()};
        if (Line* old = FindKey(*s, key))
            *old = line;
        else
            s->lines.push_back(line);
    }
    void Delete(std::string_view section, std::string_view key)
    {
        if (Section* s = Find(section))
            if (Line* line = FindKey(*s, key))
                s->lines.erase(s->lines.begin() + (line - s->lines.data()));
    }
    void Erase(std::string_view section)
    {
        std::erase_if(sections_, [&](const Section& s) { return platform::SameText(s.name, section); });
    }
    std::string Text() const
    {
        std::string text = leading_;
        for (const Section& s : sections_) {
            text += "[" + s.name + "]\n";
            for (const Line& line : s.lines)
                text += line.text + "\n";
            text += "\n";
        }
        return text;
    }

private:
    struct Line {
        std::string text;
        std::size_t keySize;  // npos: a line kept as it stands
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };

    const Section* Find(std::string_view name) const
    {
        for (const Section& s : sections_)
            if (platform::SameText(s.name, name))
                return &s;
        return nullptr;
    }
    Section* Find(std::string_view name) { return const_cast<Section*>(std::as_const(*this).Find(name)); }
    static const Line* FindKey(const Section& section, std::string_view key)
    {
        for (const Line& line : section.lines)
            if (line.keySize != std::string_view::npos &&
                platform::SameText(std::string_view(line.text).substr(0, line.keySize), key))
                return &line;
        return nullptr;
    }
    static Line* FindKey(Section& section, std::string_view key)
    {
        return const_cast<Line*>(FindKey(std::as_const(section), key));
    }

    std::string leading_;
    std::vector<Section> sections_;
};

// The plain reference searches in time proportional to the lines: it follows texts of up to
// this many lines, so that a large input still runs in linear time.
constexpr std::size_t kPlainLines = 1024;

void Check(bool agrees)
{
    if (!agrees)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::IniFile ini;
    ini.SetText(text);
    const std::string parsed = ini.Text("\n");
    const bool plain = static_cast<std::size_t>(std::count(parsed.begin(), parsed.end(), '\n')) <= kPlainLines;
    PlainIni reference(plain ? parsed : std::string());
    auto agree = [&](std::string_view section, std::string_view key) {
        if (!plain)
            return;
        std::string value;
        const bool found = reference.Read(section, key, value);
        Check(ini.ValueExists(section, key) == found);
        Check(ini.ReadString(section, key, "\x01") == (found ? value : "\x01"));
    };
    auto agreeSection = [&](std::string_view section) {
        if (!plain)
            return;
        Check(ini.SectionExists(section) == reference.Has(section));
        Check(ini.ReadSection(section) == reference.Keys(section));
    };
    if (plain)
        Check(ini.ReadSections() == reference.Sections());

    // Each section: every key read, then edits chosen by the input's bytes.
    std::size_t step = 0;
    for (const std::string& section : ini.ReadSections()) {
        agreeSection(section);
        const std::vector<std::string> keys = ini.ReadSection(section);
        for (const std::string& key : keys) {
            agree(section, key);
            (void)ini.ReadInteger(section, key, 0);
            (void)ini.ReadFloat(section, key, 0.0, ',');
            const std::uint8_t choice = size ? data[step++ % size] : 0;
            switch (choice % 4) {
            case 0:
                ini.WriteInteger(section, key, choice);
                if (plain)
                    reference.Write(section, key, std::to_string(choice));
                break;
            case 1:
                ini.DeleteKey(section, key);
                if (plain)
                    reference.Delete(section, key);
                break;
            case 2:
                ini.WriteString(section, "k" + std::to_string(choice), key);
                if (plain)
                    reference.Write(section, "k" + std::to_string(choice), key);
                break;
            default:
                break;
            }
            agree(section, key);
        }
        agreeSection(section);
        if (size && data[step++ % size] == 0xA5) {
            ini.EraseSection(section);
            if (plain)
                reference.Erase(section);
            agreeSection(section);
        }
    }
    if (plain) {
        Check(ini.ReadSections() == reference.Sections());
        Check(ini.Text("\n") == reference.Text());
    }

    platform::IniFile again;
    again.SetText(ini.Text("\r\n"));
    Check(Shape(again) == Shape(ini));
    return 0;
}
