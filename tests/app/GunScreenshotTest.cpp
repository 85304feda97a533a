// What a player sees of the gun: the program captures a run with three guns, with two,
// and with the golden guns, a moment after the gun gained years; the evolve bar, its
// era icons and label, and each gun's colours must be where they should. At the level
// end the evolve upgrade's card carries the rate panel.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <stb_image.h>

#include "tests/storage/TempDir.h"

namespace {

struct Shot {
    int w = 0, h = 0;
    unsigned char* px = nullptr;
    ~Shot() { stbi_image_free(px); }
    // Pixels of the box [x0, x1) x [y0, y1) (y down) that pass `ok`.
    int Count(int x0, int y0, int x1, int y1, const std::function<bool(int, int, int)>& ok) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = px + (size_t(y) * size_t(w) + size_t(x)) * 4;
                n += ok(p[0], p[1], p[2]) ? 1 : 0;
            }
        return n;
    }
};

bool Steel(int r, int g, int b) { return r > 140 && g > 150 && b > 160 && b < 235 && std::abs(r - g) < 25; }
bool Gold(int r, int g, int b) { return r > 200 && g > 150 && b < 100; }
bool Red(int r, int g, int b) { return r > 150 && g < 90 && b < 90; }
bool White(int r, int g, int b) { return r > 215 && g > 215 && b > 215; }
bool Dark(int r, int g, int b) { return r < 90 && g < 95 && b < 115 && b > r; }
bool Yellow(int r, int g, int b) { return r > 220 && g > 180 && b < 120; }
bool Green(int r, int g, int b) { return g > 150 && r < 110 && b < 150; }
bool Amber(int r, int g, int b) { return r > 150 && g > 120 && b < 100 && r > g; }
bool Light(int r, int g, int b) { return r > 150 && g > 150 && b > 150; }

bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

void Capture(const testutil::TempDir& dir, const char* at, Shot& img) {
    const std::string png = (dir / (std::string(at) + ".png")).string();
    // The GL and D-Bus libraries leak at exit; that is not ours to report.
    const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 640x1024x24' " +
                            std::string(GR_GAME_BINARY) + " --data-dir " + png + ".data --screenshot-at " + at +
                            " --screenshot " + png + " > " + png + ".log 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "the program failed; see " << png << ".log";
    img.px = stbi_load(png.c_str(), &img.w, &img.h, nullptr, 4);
    ASSERT_NE(img.px, nullptr) << "no PNG written";
    ASSERT_EQ(img.w, 540);
    ASSERT_EQ(img.h, 960);
}

// The boxes, in the 540x960 capture: the three guns' bodies, the bar down the left.
struct Box {
    int x0, y0, x1, y1;
};
constexpr Box kLeftGun{185, 600, 235, 670}, kMainGun{245, 540, 295, 605}, kRightGun{305, 600, 355, 670};
constexpr Box kTrack{38, 330, 56, 470}, kCurrentIcon{30, 545, 64, 575}, kTargetIcon{30, 235, 64, 265};
constexpr Box kEraTitle{80, 548, 185, 574};

int Count(const Shot& s, Box b, bool (*ok)(int, int, int)) { return s.Count(b.x0, b.y0, b.x1, b.y1, ok); }

TEST(GunScreens, TheBarTheEraAndTwoOrThreeGunsOrTheGoldenGunsEachLookTheirOwn) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (tools/dev installs it)";
    testutil::TempDir dir;
    Shot three, two, gold;
    Capture(dir, "guns", three);
    Capture(dir, "two-guns", two);
    Capture(dir, "gold", gold);
    if (::testing::Test::HasFatalFailure()) return;

    // The bar: a dark track with its green fill at the bottom, the revolver era's grey
    // icon below it and the shotgun era's red one above, the era's title beside.
    EXPECT_GT(Count(three, kTrack, Dark), 600);
    EXPECT_GT(three.Count(38, 455, 56, 520, Green) + three.Count(30, 495, 64, 525, Yellow), 40) << "fill and needle";
    EXPECT_GT(Count(three, kCurrentIcon, Steel), 60);
    EXPECT_GT(Count(three, kTargetIcon, Red), 60);
    EXPECT_GT(Count(three, kEraTitle, White), 60) << "REVOLVER";

    // Three steel revolvers; two with the third hand away; golden guns in all three hands.
    // Each box sits on a gun's body, which fills more than a third of it.
    for (Box b : {kLeftGun, kMainGun, kRightGun}) EXPECT_GT(Count(three, b, Steel), 1200) << b.x0;
    EXPECT_GT(Count(two, kLeftGun, Steel), 1200);
    EXPECT_GT(Count(two, kMainGun, Steel), 1200);
    EXPECT_LT(Count(two, kRightGun, Steel), 20) << "no third gun";
    for (Box b : {kLeftGun, kMainGun, kRightGun}) {
        EXPECT_GT(Count(gold, b, Gold), 1200) << b.x0;
        EXPECT_GT(Count(gold, b, Gold), 3 * Count(three, b, Gold) + 50) << b.x0;
    }
    // All three fire: projectiles and flashes ahead of each gun.
    for (Box b : {kLeftGun, kMainGun, kRightGun})
        EXPECT_GT(three.Count(b.x0 - 10, b.y0 - 70, b.x1 + 10, b.y0, Yellow), 10) << b.x0;
}

// Above the evolve card (the first of the end row): the saved year's rate, a yellow
// arrow, the next rate in green; the other cards have none.
TEST(GunScreens, TheEvolveCardAtTheLevelEndCarriesTheRatePanel) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (tools/dev installs it)";
    testutil::TempDir dir;
    Shot end;
    Capture(dir, "level-end", end);
    if (::testing::Test::HasFatalFailure()) return;
    constexpr Box kCurrent{26, 565, 64, 589}, kArrow{72, 567, 90, 585}, kNext{96, 565, 134, 589};
    constexpr int kCardStep = 190; // from one card of the end row to the next
    EXPECT_GT(Count(end, kCurrent, Light), 50) << "1.0";
    EXPECT_GT(Count(end, kArrow, Amber), 40);
    EXPECT_GT(Count(end, kNext, Green), 30) << "1.1";
    for (int card : {1, 2}) {
        const int dx = card * kCardStep;
        EXPECT_LT(end.Count(kArrow.x0 + dx, kArrow.y0, kArrow.x1 + dx, kArrow.y1, Amber), 5) << card;
        EXPECT_LT(end.Count(kNext.x0 + dx, kNext.y0, kNext.x1 + dx, kNext.y1, Green), 5) << card;
    }
}

} // namespace
