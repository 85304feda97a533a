/*
 * Checks the stateless number, angle, string and enum helpers, mostly through tables of input and
 * expected output. Many cases sit on boundaries where a plausible rewrite would differ: halves,
 * crossed bounds, empty lists, wrapped angles and multi-byte characters. The enum part needs a
 * list of values supplied by a template specialization, which the list helper then sorts.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "kit/common/EnumExtensions.h"
#include "kit/common/FloatExtension.h"
#include "kit/common/GameUtilities.h"
#include "kit/common/StringExtension.h"

namespace {
using namespace Trellan;

// A half goes to the even neighbour, so 0.5 gives 0 and 2.5 gives 2 while 1.5 and 3.5 go up.
// std::round would move every half away from zero.
TEST(FloatExtensionRound, HalvesGoToEven) {
    const std::pair<float, float> cases[] = {{0.5f, 0.f},  {1.5f, 2.f},   {2.5f, 2.f},   {3.5f, 4.f},
                                             {-2.5f, -2.f}, {-1.5f, -2.f}, {2.4999f, 2.f}, {2.5001f, 3.f},
                                             {-0.4f, 0.f}, {7.f, 7.f}};
    for (auto [in, out] : cases) EXPECT_EQ(FloatExtension::Round(in), out) << in;
}

TEST(FloatExtension, MaxMinIgnoreTheReceiver) {
    const std::array<float, 3> values{-4.f, 2.f, 1.f};
    // The first argument takes no part: 100 exceeds all the values, yet the answer is 2.
    EXPECT_EQ(FloatExtension::Max(100.f, values), 2.f);
    EXPECT_EQ(FloatExtension::Min(-100.f, values), -4.f);
    // An empty list answers 0, not the receiver and not an error.
    EXPECT_EQ(FloatExtension::Max(7.f, {}), 0.f);
    EXPECT_EQ(FloatExtension::Min(-7.f, {}), 0.f);
}

TEST(FloatExtension, ApproximatelyScalesWithMagnitude) {
    EXPECT_TRUE(FloatExtension::Approximately(1.f, 1.f + 5e-7f));
    EXPECT_FALSE(FloatExtension::Approximately(1.f, 1.00001f));
    // The tolerance grows with the operands: a gap of 0.5 passes at a million, while a gap of
    // 0.00001 fails at 1.
    EXPECT_TRUE(FloatExtension::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_TRUE(FloatExtension::Approximately(0.f, std::numeric_limits<float>::denorm_min()));
    EXPECT_FALSE(FloatExtension::Approximately(0.f, 1e-30f));
    EXPECT_FALSE(FloatExtension::Approximately(0.f, 1e-40f)); // a denormal is still apart from zero
}

TEST(FloatExtension, ClampPrefersMinWhenBoundsCross) {
    EXPECT_EQ(FloatExtension::Clamp(5.f, 0.f, 1.f), 1.f);
    EXPECT_EQ(FloatExtension::Clamp(-5.f, 0.f, 1.f), 0.f);
    // The lower bound is tested first: 0.5 is below 1, so 1 is returned although it exceeds the
    // upper bound of 0. std::clamp has undefined behaviour for such bounds.
    EXPECT_EQ(FloatExtension::Clamp(0.5f, 1.f, 0.f), 1.f); // below min wins
}

TEST(GameUtilities, AngleHelpers) {
    // Angles above 180 are turned into their negative equivalent, 270 - 360 = -90, while 180
    // itself stays.
    EXPECT_EQ(GameUtilities::RotationGlitch(270.f), -90.f);
    EXPECT_EQ(GameUtilities::RotationGlitch(180.f), 180.f);
    // A band of [-30, 30] around zero on angles read as 0..360.
    const std::array<std::array<float, 2>, 6> cases{{{10.f, 10.f}, {45.f, 30.f}, {350.f, 350.f},
                                                     {300.f, 330.f}, {-10.f, 350.f}, {-90.f, 330.f}}};
    // The input is taken as a signed angle, clamped, then put back into 0..360: 300 is -60, clamps
    // to -30 and returns as 330.
    for (auto [in, out] : cases) EXPECT_EQ(GameUtilities::ClampAngle(in, -30.f, 30.f), out) << in;
}

TEST(GameUtilities, IntegerAndIndexHelpers) {
    // 7 * 50 / 100 is 3.5, and the fraction is dropped.
    EXPECT_EQ(GameUtilities::GetPercentage(7, 50), 3);
    EXPECT_EQ(GameUtilities::GetPercentage(-7, 50), -3); // toward zero
    // Large totals do not overflow on the way.
    EXPECT_EQ(GameUtilities::GetPercentage(2000000000, 50), 1000000000);
    EXPECT_TRUE(GameUtilities::CheckIndexInRange(0, 1));
    EXPECT_FALSE(GameUtilities::CheckIndexInRange(1, 1));
    EXPECT_FALSE(GameUtilities::CheckIndexInRange(-1, 1));
}

TEST(GameUtilities, PointsAndRandomPoint) {
    // The last argument is a percentage, so 25 gives a quarter of the way: 10 becomes 2.5 and -20
    // becomes -5.
    const auto p = GameUtilities::GetPointBetweenTwoVector({0, 0, 0}, {10, -20, 4}, 25.f);
    EXPECT_EQ(p, engine::Vector3(2.5f, -5.f, 1.f));
    engine::Vector3 result(9.f);
    EXPECT_FALSE(GameUtilities::RandomPoint({1, 2, 3}, 5.f, result));
    // A failed search still writes to the output: the 9s are replaced by zero, so a caller cannot
    // keep an old point there.
    EXPECT_EQ(result, engine::Vector3(0.f));
    EXPECT_EQ(Vector2Extension::Swap({1.f, 2.f}), engine::Vector2(2.f, 1.f));
}

TEST(StringExtension, RemoveSpecialCharacter) {
    // An s directly after a quote is removed with it, so "It's" becomes "It" while "o'clock" loses
    // only the quote. Some literals are split in two because a hex escape would otherwise swallow
    // the following characters that are hex digits, such as the 5.
    const std::pair<const char*, const char*> cases[] = {
        {"It's 5 o'clock!", "It 5 oclock"},
        {"Bob\"S hat", "Bob hat"},       // after a quote, either case
        {"''s", ""},                     // the look-behind reads the original text
        {"ss's", "ss"},
        {"caf\xC3\xA9 \xE2\x82\xAC" "5", "caf 5"}, // non-ASCII characters go whole
        {"tab\there", "tabhere"},
        {"\xE2\x84\xAA" "elvin", "\xE2\x84\xAA" "elvin"}, // the Kelvin sign matches k
    };
    for (auto [in, out] : cases) EXPECT_EQ(StringExtension::RemoveSpecialCharacter(in), out) << in;
}

TEST(StringExtension, RemoveWhiteSpaceOnlyDropsSpaces) {
    // Only the space character is removed; tab and newline survive despite the helper's name.
    EXPECT_EQ(StringExtension::RemoveWhiteSpaceCharacter(" a b\tc\n "), "ab\tc\n");
}

enum class Shuffled { C = 7, A = -1, B = 2 };
} // namespace

// A specialization must be declared in a namespace enclosing the primary template, so the
// anonymous namespace is closed around it. It also has to come before the first use of AsList for
// this enum.
template <>
struct Trellan::EnumValues<Shuffled> {
    // Listed in neither declaration-independent nor numeric order: 7, -1, 2. Sorting by value must
    // give A, B, C.
    static constexpr Shuffled values[] = {Shuffled::C, Shuffled::A, Shuffled::B};
};

namespace {
TEST(EnumExtensions, AsListIsSortedByValue) {
    const std::vector<Shuffled> expected{Shuffled::A, Shuffled::B, Shuffled::C};
    EXPECT_EQ(EnumExtensions::AsList<Shuffled>(), expected);
    // The argument only serves to deduce the enum type; passing B still yields the full list.
    EXPECT_EQ(EnumExtensions::AsList(Shuffled::B), expected);
}
} // namespace
