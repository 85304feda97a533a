// The random source gives the same draws for a seed on every standard library and
// CPU: these are the first values for seed 42, pinned so a change of algorithm shows.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"

using engine::Random;

TEST(Random, FirstDrawsForASeedArePinned) {
    Random r(42);
    std::vector<uint32_t> raw;
    for (int i = 0; i < 3; ++i) raw.push_back(r.Next());
    EXPECT_EQ(raw, (std::vector<uint32_t>{1608637542u, 3421126067u, 4083286876u}));

    r.Seed(42);
    std::vector<int> ints;
    for (int i = 0; i < 6; ++i) ints.push_back(r.Range(0, 1000));
    EXPECT_EQ(ints, (std::vector<int>{374, 796, 950, 183, 731, 779}));

    r.Seed(42);
    std::vector<float> floats;
    for (int i = 0; i < 3; ++i) floats.push_back(r.Range(-1.5f, 1.5f));
    floats.push_back(r.Value());
    EXPECT_EQ(floats, (std::vector<float>{-0.376379728f, 0.889628887f, 1.35214281f, 0.183434784f}));
}

TEST(Random, RangesStayInsideTheirBounds) {
    Random r(7);
    struct Case { int min, max; };
    for (const Case c : {Case{3, 8}, Case{-4, -1}, Case{5, 6}, Case{INT_MIN, INT_MAX}, Case{INT_MIN, INT_MIN + 3}}) {
        for (int i = 0; i < 2000; ++i) {
            const int v = r.Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
        }
    }
    EXPECT_EQ(r.Range(4, 4), 4); // empty ranges give their min
    EXPECT_EQ(r.Range(9, 2), 9);
    EXPECT_EQ(r.Range(2.5f, 2.5f), 2.5f);
    for (int i = 0; i < 2000; ++i) {
        const float f = r.Range(-0.8f, 1.15f);
        ASSERT_GE(f, -0.8f);
        ASSERT_LT(f, 1.15f);
        const float u = r.Value();
        ASSERT_GE(u, 0.f);
        ASSERT_LT(u, 1.f);
    }
}

TEST(Random, EveryValueOfASmallRangeComesUpEvenly) {
    Random r(3);
    int counts[5] = {};
    for (int i = 0; i < 50000; ++i) ++counts[r.Range(0, 5)];
    for (int c : counts) EXPECT_NEAR(c, 10000, 400);
}

// Each runtime has its own source from the default seed: what one run drew does not
// carry over into the next.
TEST(Random, EachRuntimeStartsItsOwnSource) {
    std::vector<uint32_t> first;
    for (int run = 0; run < 2; ++run) {
        engine::Runtime rt;
        Random& random = rt.Service<Random>();
        if (run == 0) {
            for (int i = 0; i < 3; ++i) first.push_back(random.Next());
            for (int i = 0; i < 100; ++i) random.Next();
        } else {
            for (uint32_t want : first) EXPECT_EQ(random.Next(), want);
        }
    }
    EXPECT_EQ(first.front(), Random(Random::kDefaultSeed).Next());
}
