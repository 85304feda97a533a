#pragma once
// Screens as a player sees them: the program captures one offscreen under a virtual
// display (--screenshot-at), and a few regions must have the colours they should.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <stb_image.h>

#include "tests/storage/TempDir.h"

namespace testutil {

struct Shot {
    int w = 0, h = 0;
    unsigned char* px = nullptr;
    ~Shot() { stbi_image_free(px); }
    void Mean(int x, int y, int& r, int& g, int& b) const {
        long sr = 0, sg = 0, sb = 0, n = 0;
        for (int yy = y - 2; yy <= y + 2; ++yy)
            for (int xx = x - 2; xx <= x + 2; ++xx) {
                const unsigned char* p = px + (size_t(yy) * size_t(w) + size_t(xx)) * 4;
                sr += p[0], sg += p[1], sb += p[2], ++n;
            }
        r = int(sr / n), g = int(sg / n), b = int(sb / n);
    }
};

struct Region {
    const char* what;
    int x, y; // pixels of the 540x960 capture, y down
    std::function<bool(int, int, int)> ok;
};

inline bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// Runs the program to capture `screen` into dir/name; `gl`, if given, is the GR_GL
// the program sees (else it inherits ours).
inline void Capture(const testutil::TempDir& dir, const char* screen, const std::string& name, Shot& img,
             const char* gl = "") {
    const std::string png = (dir / name).string();
    // The GL and D-Bus libraries leak at exit; that is not ours to report.
    const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " + (*gl ? "GR_GL=" + std::string(gl) + " " : "") +
                            "xvfb-run -a -s '-screen 0 640x1024x24' " + std::string(GR_GAME_BINARY) + " --data-dir " +
                            (dir / name).string() + ".data --screenshot-at " + screen + " --screenshot " + png + " > " +
                            (dir / name).string() + ".log 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "the program failed; see its log";
    img.px = stbi_load(png.c_str(), &img.w, &img.h, nullptr, 4);
    ASSERT_NE(img.px, nullptr) << "no PNG written";
    ASSERT_EQ(img.w, 540);
    ASSERT_EQ(img.h, 960);
}

inline void CheckScreen(const char* screen, const std::vector<Region>& regions) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    testutil::TempDir dir;
    Shot img;
    Capture(dir, screen, "shot.png", img);
    if (::testing::Test::HasFatalFailure()) return;
    for (const Region& reg : regions) {
        int r, g, b;
        img.Mean(reg.x, reg.y, r, g, b);
        EXPECT_TRUE(reg.ok(r, g, b)) << screen << ": " << reg.what << " at (" << reg.x << ", " << reg.y << ") is rgb("
                                     << r << ", " << g << ", " << b << ")";
    }
}

} // namespace testutil
