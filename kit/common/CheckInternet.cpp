#include "kit/common/CheckInternet.h"

#include <ifaddrs.h>
#include <net/if.h>

namespace Trellan {
namespace {
std::optional<bool>& Override() {
    static std::optional<bool> state;
    return state;
}

// Any interface other than loopback that is up and running: carrier data or a
// local network.
bool InterfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        const unsigned flags = a->ifa_flags;
        up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return up;
}
} // namespace

bool CheckInternet::State() { return Override() ? *Override() : InterfaceUp(); }
void CheckInternet::SetOverride(std::optional<bool> state) { Override() = state; }

} // namespace Trellan
