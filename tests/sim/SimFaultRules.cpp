/*
 * Turns a command-line fault rule such as "6,1294,late=250,2" into a SimFaultRule, and lists the
 * fault kinds for the usage text. ParseFaultRule splits the text with Fields and checks the fields
 * with Number in the order function, register, kind, count. It copies the rule out only when every
 * check passes, so on failure `rule` keeps what it held. The kinds table feeds both the name
 * lookup and FaultKindsHelp, so the help lists the same names that are accepted.
 */
#include "tests/sim/SimFaultRules.h"

#include <charconv>
#include <vector>

namespace {

struct Kind {
    const char* name;
    SimFault fault;
    const char* help;
};

// The late=MS entry is never found by name: a kind starting "late=" takes the prefix branch in
// ParseFaultRule first, so this entry only supplies its help line.
constexpr Kind kinds[] = {
    {"silence", SimFault::Silence, "no answer; a write is not stored"},
    {"badcrc", SimFault::BadCrc, "the answer with its last byte spoilt"},
    {"exception", SimFault::Exception, "an exception answer (code 4); a write is not stored"},
    {"otherslave", SimFault::OtherSlave, "the answer from another slave; a write is not stored"},
    {"split", SimFault::SplitAnswer, "the answer in two pieces with a pause between them"},
    {"wrongecho", SimFault::WrongEcho, "a write is stored but echoed with another value"},
    {"notstored", SimFault::NotStored, "a write is echoed but not stored"},
    {"late=MS", SimFault::LateAnswer, "the answer MS milliseconds late"},
};

constexpr std::string_view LatePrefix = "late=";

// A whole decimal number from `low` to `high`.
bool Number(std::string_view text, long low, long high, long& value)
{
    // An empty text, a leading '+', a fraction or trailing characters all fail; "-1" parses but
    // falls below every low bound used here.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

// Splits at every comma and keeps empty fields: "3,5,silence," gives four fields, and the empty
// last one then fails as a count.
std::vector<std::string_view> Fields(std::string_view text)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t comma = text.find(',');
        fields.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos)
            return fields;
        text.remove_prefix(comma + 1);
    }
}

} // namespace

bool ParseFaultRule(std::string_view text, SimFaultRule& rule, std::string& error)
{
    const std::vector<std::string_view> fields = Fields(text);
    SimFaultRule parsed;
    long function = 0, reg = 0, count = -1, delay = 0;
    if (fields.size() < 3 || fields.size() > 4) {
        error = "a fault rule is FUNCTION,REGISTER,KIND[,COUNT]: " + std::string(text);
        return false;
    }
    // Number admits 3 to 6, and then 4 and 5 are refused.
    if (!Number(fields[0], 3, 6, function) || (function != 3 && function != 6)) {
        error = "the function must be 3 or 6: " + std::string(fields[0]);
        return false;
    }
    if (!Number(fields[1], 1, KvoSimulator::LastRegister, reg)) {
        error = "the register must be 1 to " + std::to_string(KvoSimulator::LastRegister) + ": " +
                std::string(fields[1]);
        return false;
    }
    const std::string_view kind = fields[2];
    if (kind.substr(0, LatePrefix.size()) == LatePrefix) {
        if (!Number(kind.substr(LatePrefix.size()), 1, 600000, delay)) {
            error = "a late answer takes 1 to 600000 ms: " + std::string(kind);
            return false;
        }
        parsed.fault = SimFault::LateAnswer;
        parsed.delay = std::chrono::milliseconds(delay);
    } else {
        const Kind* found = nullptr;
        for (const Kind& k : kinds)
            if (kind == k.name)
                found = &k;
        if (found == nullptr) {
            error = "unknown fault kind: " + std::string(kind);
            return false;
        }
        parsed.fault = found->fault;
    }
    // Without a fourth field, count stays -1, which SimFaultRule takes as every request.
    if (fields.size() == 4 && !Number(fields[3], 1, 1000000, count)) {
        error = "the count must be 1 to 1000000: " + std::string(fields[3]);
        return false;
    }
    parsed.function = std::uint8_t(function);
    parsed.reg = std::uint16_t(reg);
    parsed.times = int(count);
    rule = parsed;
    return true;
}

std::string FaultKindsHelp()
{
    std::string text;
    for (const Kind& k : kinds) {
        std::string name = k.name;
        // Names are padded to 12 columns so the help texts line up, e.g. "    silence     no
        // answer; ...".
        name.resize(12, ' ');
        text += "    " + name + k.help + "\n";
    }
    return text;
}
