#pragma once
// Art drawn from a signed distance, one sample a pixel, against the shape's plain
// inside test sampled finely: they may differ at the edges only, and only a little.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "engine/render/Sprite.h"

namespace testutil {

// The shape's coverage, 16x16 samples a pixel along the edge: wherever the 4x4
// drawing or a neighbour of it is partly covered (a sharp tip can slip between the
// 4x4 drawing's corner tests).
inline engine::Image SupersampledShape(int size, const std::function<bool(float, float)>& inside) {
    const engine::Image coarse = engine::SpriteLibrary::Shape(size, inside);
    auto partial = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= size || y >= size) return false;
        const uint8_t a = coarse.At(x, y).a;
        return a != 0 && a != 255;
    };
    engine::Image img = coarse;
    const int n = 16;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            bool near = false;
            for (int ny = -1; ny <= 1; ++ny)
                for (int nx = -1; nx <= 1; ++nx) near = near || partial(x + nx, y + ny);
            if (!near) continue;
            int hits = 0;
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx)
                    hits += inside((float(x) + (float(sx) + 0.5f) / n) / float(size),
                                   1.f - (float(y) + (float(sy) + 0.5f) / n) / float(size));
            img.Set(x, y, {255, 255, 255, uint8_t((hits * 255 + n * n / 2) / (n * n))});
        }
    return img;
}

// Edges agree to a few levels on average and no pixel is far off: a sharp corner is
// where one sample and the true coverage differ most. The colour is `ink` everywhere.
inline void ExpectLikeSupersampled(const engine::Image& drawn, const std::function<bool(float, float)>& inside,
                                   engine::Rgba8 ink = {255, 255, 255, 0}) {
    const engine::Image reference = SupersampledShape(drawn.width, inside);
    ASSERT_EQ(drawn.width, drawn.height);
    ASSERT_EQ(drawn.pixels.size(), reference.pixels.size());
    long total = 0, edge = 0;
    int worst = 0;
    for (int y = 0; y < drawn.height; ++y)
        for (int x = 0; x < drawn.width; ++x) {
            const engine::Rgba8 a = drawn.At(x, y), b = reference.At(x, y);
            ASSERT_EQ((engine::Rgba8{a.r, a.g, a.b, 0}), ink) << x << "," << y;
            const int diff = std::abs(int(a.a) - int(b.a));
            worst = std::max(worst, diff);
            if (b.a != 0 && b.a != 255) {
                total += diff;
                ++edge;
            }
        }
    ASSERT_GT(edge, 0);
    EXPECT_LT(double(total) / double(edge), 8.0);
    EXPECT_LE(worst, 72);
}

} // namespace testutil
