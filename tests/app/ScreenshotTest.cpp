// What a player sees: the program renders its test scene offscreen under a virtual
// display and writes a PNG; a few regions must have the colours they should.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include "tests/storage/TempDir.h"

namespace {

// Owns the pixels stb_image allocated and frees them at the end, also when a failed check leaves
// the test early. It must not be copied, or both copies would free the same block. A null pointer
// is fine to free.
struct Png {
    int w = 0, h = 0;
    unsigned char* px = nullptr;
    ~Png() { stbi_image_free(px); }
    // Mean colour of a small square around (x, y), 0..255.
    void Mean(int x, int y, int& r, int& g, int& b) const {
        // Covers 7 by 7 = 49 pixels, which evens out single odd ones. There is no bounds check, so
        // the point must lie at least 3 pixels inside the image.
        long sr = 0, sg = 0, sb = 0, n = 0;
        for (int yy = y - 3; yy <= y + 3; ++yy)
            for (int xx = x - 3; xx <= x + 3; ++xx) {
                // Rows follow each other from the top with 4 bytes to a pixel, the fourth being
                // alpha, which is left out. At width 540 the pixel (30, 30) starts at byte (30 *
                // 540 + 30) * 4 = 64920.
                const unsigned char* p = px + (size_t(yy) * size_t(w) + size_t(xx)) * 4;
                sr += p[0], sg += p[1], sb += p[2], ++n;
            }
        r = int(sr / n), g = int(sg / n), b = int(sb / n);
    }
};

bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

} // namespace

TEST(Screenshot, ShowcaseSceneHasRoadShapesPanelButtonAndBar) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (tools/dev installs it)";
    testutil::TempDir dir;
    std::string png = (dir / "shot.png").string();
    // The GL and D-Bus libraries leak at exit; that is not ours to report.
    std::string cmd = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 640x1024x24' " + std::string(GR_GAME_BINARY) + " --data-dir " +
                      dir.Path().string() + " --scene showcase --screenshot " + png + " --frames 5 > " +
                      (dir / "log.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "the program failed; see its log";

    Png img;
    // The final 4 asks for RGBA whatever the PNG holds, which the 4-byte step in Mean relies on.
    img.px = stbi_load(png.c_str(), &img.w, &img.h, nullptr, 4);
    ASSERT_NE(img.px, nullptr) << "no PNG written";
    // The regions below are fixed pixel positions, so they mean something only at exactly this
    // size.
    ASSERT_EQ(img.w, 540);
    ASSERT_EQ(img.h, 960);

    struct Region {
        const char* what;
        int x, y;
        bool (*ok)(int r, int g, int b);
    };
    // Each test compares channels within wide margins instead of naming one exact colour, so small
    // shading changes pass. For the sky, rgb(100, 170, 230) passes: 230 is above 200 and above 100
    // + 60, and 170 is above 100. The two bar points share a height, so the bar must be filled at
    // x 150 and unfilled at x 400.
    const Region regions[] = {
        {"sky", 30, 30, [](int r, int g, int b) { return b > 200 && b > r + 60 && g > r; }},
        {"road", 270, 900, [](int r, int g, int b) { return std::abs(r - g) < 20 && std::abs(g - b) < 25 && r > 60 && r < 160; }},
        {"red box", 150, 470, [](int r, int g, int b) { return r > 150 && g < 90 && b < 90; }},
        {"blue ball", 383, 450, [](int r, int, int b) { return b > 150 && r < 100; }},
        {"panel", 80, 740, [](int r, int g, int b) { return r < 60 && g < 60 && b < 80 && b >= r; }},
        {"bar fill", 150, 620, [](int r, int g, int b) { return g > 150 && r < 100 && b < 150; }},
        {"bar back", 400, 620, [](int r, int g, int b) { return r < 90 && g < 90 && b < 100 && r > 40; }},
        {"button", 170, 720, [](int r, int g, int b) { return r > 200 && g > 100 && g < 180 && b < 80; }},
    };
    // The check does not stop the test, so one run reports every region that is off, with the
    // colour found there.
    for (const auto& reg : regions) {
        int r, g, b;
        img.Mean(reg.x, reg.y, r, g, b);
        EXPECT_TRUE(reg.ok(r, g, b)) << reg.what << " at (" << reg.x << ", " << reg.y << ") is rgb(" << r << ", " << g
                                     << ", " << b << ")";
    }
}
