/*
 * Turns argv into an Options value in one pass from left to right, and holds the help text.
 * Arguments are matched by name, and options that take a value pull the next argument through a
 * shared helper that also moves the loop index. The first bad argument ends the pass with nullopt
 * and a message in `error`; nothing is printed here. Once the word `levels` has been seen, the
 * rest is gathered unchecked for that subcommand. The default frame counts for captures are set
 * after the loop, so it does not matter whether --frames comes before or after the capture
 * options.
 */
#include "app/Options.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace app {
namespace {
// The whole text must be the number: "12x" stops at the x, so p differs from end and it is
// refused. Empty text, a leading space or plus sign, and values too large for N fail too. For an
// unsigned N, "-1" is refused rather than wrapped round.
template <class N> bool ParseNumber(const char* s, N& out) {
    auto end = s + std::strlen(s);
    auto [p, ec] = std::from_chars(s, end, out);
    return ec == std::errc() && p == end && p != s;
}
bool ParseInt(const char* s, int& out) { return ParseNumber(s, out); }
} // namespace

const char* Usage() {
    return "usage: gearrunner [options]\n"
           "       gearrunner levels validate [--json] FILE...\n"
           "\n"
           "options:\n"
           "  --help               show this help and exit\n"
           "  --headless           run without a window, audio or GL (fixed 60 fps steps)\n"
           "  --frames N           run N frames, then exit 0\n"
           "  --screenshot FILE    render offscreen and write the last frame as PNG\n"
           "                       (with --frames N, default 60)\n"
           "  --screenshot-at S    capture the loading scene, the start panel, the\n"
           "                       settings popup, the pass popup, the offline test ad,\n"
           "                       a run completed or failed at once with its upgrade\n"
           "                       row, the debug panel, the developer canvas, or a run\n"
           "                       with three guns, two or the golden guns (loading|\n"
           "                       start|settings|pass|test-ad|level-end|failed|\n"
           "                       debug-panel|developer|guns|two-guns|gold; sets --frames)\n"
           "  --size WxH           window or screenshot size in pixels (default 540x960)\n"
           "  --data-dir DIR       keep the save file and preferences in DIR\n"
           "                       (default: $GR_DATA_DIR, else $XDG_DATA_HOME/gearrunner)\n"
           "  --seed N             seed the random source, 0 to 4294967295 (repeatable\n"
           "                       headless runs)\n"
           "  --scene showcase     show the renderer's test scene instead of the game\n";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Steps i onto the value, so the loop does not read it again as an option. It takes
        // whatever comes next, even a word that begins with dashes.
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        // Tested before the option names, so words after `levels`, such as --json, go to the
        // subcommand instead of being refused as unknown here.
        if (!o.command.empty()) {
            o.command.push_back(a);
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            const char* v = value("--frames");
            if (!v) return std::nullopt;
            // Zero is accepted; negative counts are refused because -1 stands for "not given" in
            // the defaults below.
            if (!ParseInt(v, o.frames) || o.frames < 0) {
                error = "--frames needs a whole number of frames, not '" + std::string(v) + "'";
                return std::nullopt;
            }
        } else if (a == "--screenshot") {
            const char* v = value("--screenshot");
            if (!v) return std::nullopt;
            if (!*v) {
                error = "--screenshot needs a file name, not an empty text";
                return std::nullopt;
            }
            o.screenshot = v;
        } else if (a == "--scene") {
            const char* v = value("--scene");
            if (!v) return std::nullopt;
            o.scene = v;
            if (o.scene != "showcase") {
                error = "--scene knows only 'showcase', not '" + o.scene + "'";
                return std::nullopt;
            }
        } else if (a == "--screenshot-at") {
            const char* v = value("--screenshot-at");
            if (!v) return std::nullopt;
            o.screenshotAt = v;
            // These names must match the ones RunScreenshot compares with: a name it has no branch
            // for just captures the screen reached after the set number of frames.
            if (o.screenshotAt != "loading" && o.screenshotAt != "start" && o.screenshotAt != "settings" &&
                o.screenshotAt != "pass" && o.screenshotAt != "test-ad" && o.screenshotAt != "level-end" &&
                o.screenshotAt != "failed" && o.screenshotAt != "debug-panel" && o.screenshotAt != "developer" &&
                o.screenshotAt != "guns" && o.screenshotAt != "two-guns" && o.screenshotAt != "gold") {
                error = "--screenshot-at knows 'loading', 'start', 'settings', 'pass', 'test-ad', 'level-end', "
                        "'failed', 'debug-panel', 'developer', 'guns', 'two-guns' and 'gold', not '" + o.screenshotAt + "'";
                return std::nullopt;
            }
        } else if (a == "--data-dir") {
            const char* v = value("--data-dir");
            if (!v) return std::nullopt;
            // An empty folder name would quietly mean the default folder.
            if (!*v) {
                error = "--data-dir needs a folder, not an empty text";
                return std::nullopt;
            }
            o.dataDir = v;
        } else if (a == "--seed") {
            const char* v = value("--seed");
            if (!v) return std::nullopt;
            uint32_t s = 0;
            // Parsed into a local of exactly 32 bits, so 4294967296 fails on range.
            if (!ParseNumber(v, s)) {
                error = "--seed needs a whole number from 0 to 4294967295, not '" + std::string(v) + "'";
                return std::nullopt;
            }
            o.seed = s;
            // Tells --seed 0 apart from no seed at all.
            o.hasSeed = true;
        } else if (a == "--size") {
            const char* v = value("--size");
            if (!v) return std::nullopt;
            std::string s = v;
            auto x = s.find('x');
            // For "720x1280", x is 3, so the parts are "720" and "1280". "x960" fails on its empty
            // first part and "720x1280x2" on the second x. The npos test must stay first, since
            // the later tests rely on a found position.
            if (x == std::string::npos || !ParseInt(s.substr(0, x).c_str(), o.width) ||
                !ParseInt(s.substr(x + 1).c_str(), o.height) || o.width < 64 || o.height < 64 || o.width > 8192 ||
                o.height > 8192) {
                error = "--size needs WIDTHxHEIGHT between 64 and 8192, not '" + s + "'";
                return std::nullopt;
            }
        } else if (a == "levels") {
            // Storing the word makes the command non-empty, which switches the rest of the loop to
            // gathering.
            o.command.push_back(a);
        } else {
            error = "unknown option '" + a + "' (see --help)";
            return std::nullopt;
        }
    }
    // Half a second is mid-load; two and a half seconds is well into the game scene.
    if (!o.screenshotAt.empty() && o.frames < 0) o.frames = o.screenshotAt == "loading" ? 30 : 150;
    // Comes after the --screenshot-at default, so a named screen keeps its 30 or 150 frames and
    // only a plain capture gets 60. An explicit --frames wins over both.
    if (!o.screenshot.empty() && o.frames < 0) o.frames = 60;
    return o;
}

} // namespace app
