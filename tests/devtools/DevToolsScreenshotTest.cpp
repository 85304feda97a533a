// The developer tools on screen: the program captures the debug panel over the game
// and the developer canvas offscreen under a virtual display.
#include <gtest/gtest.h>

#include "tests/support/ScreenCapture.h"

using testutil::CheckScreen;

TEST(DevToolsScreenshot, TheDebugPanelStandsOverTheGame) {
    CheckScreen("debug-panel",
                {
                    {"the panel's title bar", 200, 19, [](int r, int g, int b) { return b > 90 && b > r + 40 && g > r; }},
                    {"the panel's body", 15, 300, [](int r, int g, int b) { return r < 40 && g < 40 && b < 40; }},
                    {"the game beside it", 480, 150, [](int r, int, int b) { return b > 180 && b > r + 40; }},
                });
}

TEST(DevToolsScreenshot, TheDeveloperCanvasShowsItsWindow) {
    CheckScreen("developer",
                {
                    {"the title", 60, 205, [](int r, int g, int b) { return r > 200 && g > 100 && g < 170 && b < 80; }},
                    {"the window", 45, 610, [](int r, int g, int b) { return r < 50 && g < 55 && b > 50 && b < 90; }},
                    {"the dimmed game", 12, 40, [](int r, int, int b) { return b < 110 && b > r; }},
                });
}
