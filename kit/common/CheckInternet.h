#pragma once
// Whether the device reports a usable network. Headless runs and tests pin the
// answer with SetOverride.
#include <optional>

namespace Trellan {

class CheckInternet {
public:
    static bool State();
    static void SetOverride(std::optional<bool> state);
};

} // namespace Trellan
