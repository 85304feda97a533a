#pragma once
// The few app-wide platform calls the kit's screens make: the target frame rate,
// opening an address in the system browser and quitting.
#include <functional>
#include <string>
#include <string_view>

namespace Trellan {

class Application {
public:
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

    // Opens an https address in the system browser. Anything else (other schemes,
    // blanks, control characters) is refused and logged; answers whether it was opened.
    static bool OpenURL(std::string_view url);
    static bool IsSafeUrl(std::string_view url);

    // Tests and headless runs take the addresses here instead of a browser.
    using Opener = std::function<void(const std::string&)>;
    static void SetUrlOpener(Opener opener);

    // Asks the window loop to end after the frame; headless runs only note it.
    static void Quit();
    static bool quitRequested();
    static void ClearQuitRequest();
};

} // namespace Trellan
