/*
 * Describes which state bits changed between an event record and the next, older record, chosen by
 * the event's cause code. A fixed table ties each cause to its bits, a change direction and an
 * optional word to strip from each bit's name. DescribeEventChange appends the changed bits' names
 * to a text, and TrimTrailingDash drops one dash at the end of a text.
 */
#include "model/EventChanges.h"

#include <vector>

#include "platform/SysUtils.h"

namespace {

enum class Change { Either, Rising, Falling };

struct Family {
    int cause;
    std::vector<int> bits;  // 0-based state bits, ascending
    Change change;
    std::string (*strip)(const std::string&);  // null: the name is used as it stands
};

std::vector<int> Range(int first, int last, int step = 1)
{
    std::vector<int> bits;
    for (int n = first; n <= last; n += step)
        bits.push_back(n);
    return bits;
}

const std::vector<Family>& Families()
{
    // Causes 11 and 15 cover the same bits 144–147 and differ only in direction; the same holds
    // for 12/16, 13/17 and 14/18.
    static const std::vector<Family> families = {
        {7, Range(0, 9), Change::Either, StripOnWord},
        {8, Range(10, 19), Change::Either, StripOffWord},
        {28, Range(30, 39), Change::Either, StripImpulseOnWord},
        {29, Range(40, 49), Change::Either, StripImpulseOffWord},
        {26, {58, 60, 62, 64}, Change::Either, StripImpulseOnWord},
        {27, {59, 61, 63, 65}, Change::Either, StripImpulseOffWord},
        {10, Range(90, 98, 2), Change::Rising, nullptr},
        {9, Range(91, 99, 2), Change::Falling, nullptr},
        {11, Range(144, 147), Change::Rising, nullptr},
        {12, Range(148, 151), Change::Rising, nullptr},
        {13, Range(152, 155), Change::Rising, nullptr},
        {14, Range(156, 159), Change::Rising, nullptr},
        {15, Range(144, 147), Change::Falling, nullptr},
        {16, Range(148, 151), Change::Falling, nullptr},
        {17, Range(152, 155), Change::Falling, nullptr},
        {18, Range(156, 159), Change::Falling, nullptr},
    };
    return families;
}

bool StateBit(const TEventRecord& record, int n)
{
    // Bits are packed 16 to a word, from word 7 on, lowest bit first; bit 58 is word 10, bit 10.
    return (record[7 + n / 16] >> (n % 16)) & 1u;
}

std::string RemoveAll(std::string name, const std::string& word)
{
    // After an erase, the search restarts at the same position, so text that slides into place is
    // checked again. "Q1 zał" becomes "Q1 " before platform::Trim.
    for (std::size_t at = name.find(word); at != std::string::npos; at = name.find(word, at))
        name.erase(at, word.size());
    return platform::Trim(name);
}

// An empty name is skipped; the first name follows " - ", the others ",".
void AppendRangeItem(const std::string& name, int& count, std::string& text)
{
    // A name left empty by stripping adds nothing and does not count, so the next name still gets
    // " - ".
    if (name.empty())
        return;
    // The names a, b and c give " - a,b,c".
    text += count == 0 ? " - " : ",";
    text += name;
    ++count;
}

}  // namespace

std::string StripOnWord(const std::string& name) { return RemoveAll(name, "zał"); }
std::string StripOffWord(const std::string& name) { return RemoveAll(name, "wył"); }
std::string StripImpulseOnWord(const std::string& name) { return RemoveAll(name, "imp zał"); }
std::string StripImpulseOffWord(const std::string& name) { return RemoveAll(name, "imp wył"); }

void DescribeEventChange(const TEventRegister& events, const TKvoNameTables& names, int eventIndex,
                         int cause, std::string& text)
{
    // The last record has no older record to compare with, so it, like any index out of range,
    // leaves the text unchanged.
    if (eventIndex < 0 || eventIndex >= EventCount - 1)
        return;
    const TEventRecord& shown = events[eventIndex];
    const TEventRecord& older = events[eventIndex + 1];
    int count = 0;
    // Each cause appears only once in the table, so the return after the first match ends the
    // search; a cause that is not listed adds nothing.
    for (const Family& family : Families()) {
        if (family.cause != cause)
            continue;
        for (int n : family.bits) {
            const bool now = StateBit(shown, n);
            const bool before = StateBit(older, n);
            // Rising needs the bit off in the older record and on in the shown one, Falling the
            // reverse, and Either any difference.
            const bool changed = family.change == Change::Either    ? now != before
                                 : family.change == Change::Rising ? now && !before
                                                                   : !now && before;
            if (!changed)
                continue;
            const std::string& name = names.StateNames[n];
            AppendRangeItem(family.strip ? family.strip(name) : name, count, text);
        }
        return;
    }
}

void TrimTrailingDash(std::string& text)
{
    text = platform::Trim(text);
    // Only one trailing dash is dropped, between two platform::Trim passes.
    if (!text.empty() && text.back() == '-')
        text.pop_back();
    text = platform::Trim(text);
}
