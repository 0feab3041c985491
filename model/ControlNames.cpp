#include "model/ControlNames.h"

namespace ctl {

namespace {

std::string Numbered(const char* prefix, int i, const char* suffix = "")
{
    return prefix + std::to_string(i) + suffix;
}

}  // namespace

std::string PermissionBox(int number) { return Numbered("CheckBox", number); }
std::string StateBox(int i) { return Numbered("chbBiezace", i); }
std::string EventStateBox(int i) { return Numbered("CheckBox", i); }
std::string EventStateLabel(int i) { return Numbered("zdLabel", i); }
std::string PpzButton(int i) { return Numbered("btnPPZ", i); }
std::string BreakerCloseButton(int i) { return Numbered("btnWimpZal", i); }
std::string BreakerOpenButton(int i) { return Numbered("btnWimpWyl", i); }
std::string PortRate(int port) { return Numbered("Port", port, "_bps"); }
std::string PortParity(int port) { return Numbered("Port", port, "_par"); }
std::string PortAddress(int port) { return Numbered("Port", port, "_adr"); }
std::string PortRateLabel(int port) { return Numbered("lbPort", port, "_bps"); }
std::string PortParityLabel(int port) { return Numbered("lbPort", port, "_par"); }
std::string PortAddressLabel(int port) { return Numbered("lbPort", port, "_adr"); }

const std::vector<std::string>& AllControlNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
#define KVO_CONTROL_NAME(name) all.emplace_back(#name);
        KVO_NAMED_CONTROLS(KVO_CONTROL_NAME)
#undef KVO_CONTROL_NAME
        for (int n = FirstPermission; n <= LastPermission; ++n)
            all.push_back(PermissionBox(n));
        for (int i = 1; i <= StateBits; ++i) {
            all.push_back(StateBox(i));
            all.push_back(EventStateBox(i));
            all.push_back(EventStateLabel(i));
        }
        for (int i = 1; i <= CommandSlots; ++i) {
            all.push_back(PpzButton(i));
            all.push_back(BreakerCloseButton(i));
            all.push_back(BreakerOpenButton(i));
        }
        for (int port = 1; port <= 2; ++port)
            for (auto name : {PortRate, PortParity, PortAddress, PortRateLabel, PortParityLabel,
                              PortAddressLabel})
                all.push_back(name(port));
        return all;
    }();
    return names;
}

}  // namespace ctl
