/*
 * Makes the window's control names from a prefix, a number and a suffix. Each numbered series
 * keeps its in-range names in a function-local Series that is built on the first call.
 * AllControlNames joins the X-macro names with every series, in a fixed order, once per process.
 */
#include "model/ControlNames.h"

namespace ctl {

namespace {

std::string Numbered(const char* prefix, int i, const char* suffix = "")
{
    return prefix + std::to_string(i) + suffix;
}

// The names of a series first..last, made once; a number outside it is formatted on each call.
class Series {
public:
    // Only the prefix and suffix pointers are kept, so the strings passed must outlive the object;
    // the literals used here do.
    Series(const char* prefix, int first, int last, const char* suffix = "")
        : prefix_(prefix), suffix_(suffix), first_(first)
    {
        for (int i = first; i <= last; ++i)
            names_.push_back(Numbered(prefix, i, suffix));
    }
    std::string operator()(int i) const
    {
        const auto at = static_cast<std::size_t>(i - first_);
        // A number below first_ makes the size_t subtraction wrap, but the i >= first_ test sends
        // it to Numbered. So PermissionBox(801) returns the stored "CheckBox801", while 800 and
        // 911 are built on each call as "CheckBox800" and "CheckBox911".
        return i >= first_ && at < names_.size() ? names_[at] : Numbered(prefix_, i, suffix_);
    }

private:
    const char* prefix_;
    const char* suffix_;
    int first_;
    std::vector<std::string> names_;
};

}  // namespace

std::string PermissionBox(int number)
{
    // The "CheckBox" prefix is shared with EventStateBox; the ranges 801–910 and 1–160 keep the
    // two sets of names apart.
    static const Series names("CheckBox", FirstPermission, LastPermission);
    return names(number);
}
std::string StateBox(int i)
{
    static const Series names("chbBiezace", 1, StateBits);
    return names(i);
}
std::string EventStateBox(int i)
{
    static const Series names("CheckBox", 1, StateBits);
    return names(i);
}
std::string EventStateLabel(int i)
{
    static const Series names("zdLabel", 1, StateBits);
    return names(i);
}
std::string PpzButton(int i)
{
    static const Series names("btnPPZ", 1, CommandSlots);
    return names(i);
}
std::string BreakerCloseButton(int i)
{
    static const Series names("btnWimpZal", 1, CommandSlots);
    return names(i);
}
std::string BreakerOpenButton(int i)
{
    static const Series names("btnWimpWyl", 1, CommandSlots);
    return names(i);
}
std::string PortRate(int port)
{
    static const Series names("Port", 1, 2, "_bps");
    return names(port);
}
std::string PortParity(int port)
{
    static const Series names("Port", 1, 2, "_par");
    return names(port);
}
std::string PortAddress(int port)
{
    static const Series names("Port", 1, 2, "_adr");
    return names(port);
}
std::string PortRateLabel(int port)
{
    static const Series names("lbPort", 1, 2, "_bps");
    return names(port);
}
std::string PortParityLabel(int port)
{
    static const Series names("lbPort", 1, 2, "_par");
    return names(port);
}
std::string PortAddressLabel(int port)
{
    static const Series names("lbPort", 1, 2, "_adr");
    return names(port);
}

const std::vector<std::string>& AllControlNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
#define KVO_CONTROL_NAME(name) all.emplace_back(#name);
        KVO_NAMED_CONTROLS(KVO_CONTROL_NAME)
#undef KVO_CONTROL_NAME
        for (int n = FirstPermission; n <= LastPermission; ++n)
            all.push_back(PermissionBox(n));
        // A bit's three names are interleaved, giving chbBiezace1, CheckBox1, zdLabel1,
        // chbBiezace2, and so on, rather than one series after another.
        for (int i = 1; i <= StateBits; ++i) {
            all.push_back(StateBox(i));
            all.push_back(EventStateBox(i));
            all.push_back(EventStateLabel(i));
        }
        // The ten command slots follow the same pattern: btnPPZ1, btnWimpZal1, btnWimpWyl1,
        // btnPPZ2, and so on.
        for (int i = 1; i <= CommandSlots; ++i) {
            all.push_back(PpzButton(i));
            all.push_back(BreakerCloseButton(i));
            all.push_back(BreakerOpenButton(i));
        }
        // Port 1's six names, in the order listed, come before port 2's six.
        for (int port = 1; port <= 2; ++port)
            for (auto name : {PortRate, PortParity, PortAddress, PortRateLabel, PortParityLabel,
                              PortAddressLabel})
                all.push_back(name(port));
        return all;
    }();
    return names;
}

}  // namespace ctl
