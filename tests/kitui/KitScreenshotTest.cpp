// What a player sees of the kit's screens: the program captures the loading scene,
// the start panel and the settings popup offscreen under a virtual display; a few
// regions must have the colours they should.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "tests/support/ScreenCapture.h"

namespace {

using testutil::Capture;
using testutil::CheckScreen;
using testutil::HaveXvfb;
using testutil::Region;
using testutil::Shot;

bool Orange(int r, int g, int b) { return r > 200 && g > 100 && g < 170 && b < 80; }
bool Green(int r, int g, int b) { return g > 160 && r < 110 && b < 140; }
bool White(int r, int g, int b) { return r > 220 && g > 220 && b > 220; }
bool Ink(int r, int g, int b) { return r < 40 && g < 45 && b > 30 && b < 70; }

} // namespace

TEST(KitScreens, LoadingSceneShowsSplashAndAFillingBar) {
    CheckScreen("loading", {
                               {"background", 30, 30, Ink},
                               {"background low", 500, 930, Ink},
                               {"splash gear", 345, 350, Orange},
                               {"gear hub hole", 270, 350, Ink},
                               {"bar fill", 150, 790, Green},
                               {"bar back past the fill", 452, 790,
                                [](int r, int g, int b) { return r > 30 && r < 70 && g > 40 && g < 70 && b > 65 && b < 100; }},
                           });
}

TEST(KitScreens, StartPanelShowsHeaderSwerveHintAndSettingsButton) {
    auto track = [](int r, int g, int b) { return r > 130 && g > 130 && b > 130; };
    CheckScreen("start", {
                             {"swerve track's left end", 120, 413, track},
                             {"swerve track's right end", 420, 413, track},
                             {"gun clear of the hint", 270, 645, [](int r, int g, int b) { return b > r + 60 && b > g + 40; }},
                             {"settings gear", 504, 50, White},
                             {"level pill", 180, 55, [](int r, int g, int b) { return r < 90 && g < 90 && b < 110; }},
                         });
    // The hand slides along the track: somewhere on it.
    testutil::TempDir dir;
    Shot img;
    Capture(dir, "start", "shot.png", img);
    if (::testing::Test::HasFatalFailure()) return;
    int orange = 0;
    for (int x = 110; x < 430; ++x) {
        const unsigned char* p = img.px + (size_t(413) * size_t(img.w) + size_t(x)) * 4;
        orange += Orange(p[0], p[1], p[2]);
    }
    EXPECT_GT(orange, 40) << "no hand on the swerve track";
}

TEST(KitScreens, SettingsPopupShowsWindowTitleTogglesAndClose) {
    CheckScreen("settings", {
                                {"window", 100, 600, [](int r, int g, int b) { return r < 50 && g < 55 && b > 50 && b < 90; }},
                                {"title bar", 100, 250, Orange},
                                {"sound toggle on", 362, 365, Green},
                                {"music toggle on", 362, 440, Green},
                                {"toggle knob", 405, 365, White},
                                {"close button", 442, 232, [](int r, int g, int b) { return r > 180 && g < 90 && b < 90; }},
                                {"dimmed screen", 20, 900, [](int r, int g, int b) { return r < 110 && g < 110 && b < 110; }},
                            });
}

// The upgrade rows: the start row at the screen's edges, clear of the gun and the
// hint; the end row low on the completed panel (outlined) and on the failed one,
// above the button. Dimmed cards (nothing is affordable with no money) still read as dark cards
// with a coloured price.
TEST(KitScreens, UpgradeRowsStandOnTheStartCompletedAndFailedScreens) {
    auto dark = [](int r, int g, int b) { return r < 110 && g < 115 && b < 140; };
    auto price = [](int r, int g, int b) { return b < 130 && (g > 110 || r > 150); };
    CheckScreen("start", {
                             {"left card", 130, 645, dark},
                             {"left price", 130, 707, price},
                             {"right card", 410, 645, dark},
                             {"right price", 410, 707, price},
                             {"gun clear of the row", 270, 645, [](int r, int g, int b) { return b > r + 60 && b > g + 40; }},
                         });
    CheckScreen("level-end", {
                                 {"middle card", 320, 690, dark},
                                 {"middle price", 320, 752, price},
                                 {"left card", 130, 690, dark},
                                 {"next button", 160, 860, Orange},
                             });
    CheckScreen("failed", {
                              {"middle card", 320, 690, dark},
                              {"middle price", 320, 752, price},
                              {"retry button", 160, 860, Orange},
                          });
}

// The phone's OpenGL ES 3.0 draws the kit's screens as the desktop's OpenGL 3.3 does:
// the two drivers may round a channel differently here and there, nothing more.
TEST(KitScreens, OpenGLES3DrawsTheStartPanelAndSettingsAsOpenGL33) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    testutil::TempDir dir;
    for (const char* screen : {"start", "settings"}) {
        SCOPED_TRACE(screen);
        Shot desktop, es;
        Capture(dir, screen, std::string(screen) + "-gl.png", desktop, "desktop");
        Capture(dir, screen, std::string(screen) + "-es.png", es, "es");
        if (::testing::Test::HasFatalFailure()) return;
        const std::string log = (dir / (std::string(screen) + "-es.png.log")).string();
        EXPECT_EQ(std::system(("grep -q 'OpenGL ES' " + log).c_str()), 0) << "not drawn on an ES context";
        size_t differing = 0;
        int worst = 0;
        const size_t n = size_t(desktop.w) * size_t(desktop.h) * 4;
        for (size_t i = 0; i < n; ++i) {
            const int d = std::abs(int(desktop.px[i]) - int(es.px[i]));
            differing += d != 0;
            worst = std::max(worst, d);
        }
        EXPECT_LE(worst, 2);
        EXPECT_LT(differing, n / 1000);
    }
}
