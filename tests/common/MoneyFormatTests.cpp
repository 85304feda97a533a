#include <gtest/gtest.h>

#include "kit/common/Culture.h"
#include "kit/common/GameUtilities.h"

namespace {
using Trellan::Culture;
using Trellan::GameUtilities;

struct MoneyCase {
    float money;
    const char* text;
};

class MoneyFormat : public ::testing::Test {
protected:
    void TearDown() override { Culture::SetCurrent(Culture::English()); }
};

TEST_F(MoneyFormat, ThresholdsAndRounding) {
    const MoneyCase cases[] = {
        // Whole and fractional amounts below the thousands.
        {0.f, "0"}, {3.f, "3"}, {9999.f, "9999"}, {12.5f, "12.5"}, {12.34f, "12.3"},
        // Thousands with an optional decimal, then grouped.
        {10000.f, "10K"}, {10500.f, "10.5K"}, {12345.f, "12.3K"}, {99990.f, "100K"}, {99999.f, "100K"},
        {100000.f, "100K"}, {123456.f, "123K"}, {1500000.f, "1,500K"}, {9999999.f, "10,000K"},
        // Millions likewise.
        {10000000.f, "10M"}, {12345678.f, "12.3M"}, {99999999.f, "100M"}, {100000000.f, "100M"},
        {123456789.f, "123M"}, {1234567890.f, "1,235M"},
        // Halves go away from zero, judged on the number as written, not its binary value.
        {12.25f, "12.3"}, {0.35f, "0.4"}, {10250.f, "10.3K"}, {12250000.f, "12.3M"}, {100500.f, "101K"},
        {0.04f, "0.0"},
        // Below zero the remainder is never positive, so whole numbers show; a zero result has no sign.
        {-3.f, "-3"}, {-2.5f, "-3"}, {-0.f, "0"}, {-12.5f, "-13"},
    };
    for (const auto& c : cases) EXPECT_EQ(GameUtilities::ChangeMoneyFormat(c.money), c.text) << c.money;
}

TEST_F(MoneyFormat, FollowsTheCurrentCulture) {
    Culture german;
    german.groupSeparator = ".";
    german.decimalSeparator = ",";
    Culture::SetCurrent(german);
    EXPECT_EQ(GameUtilities::ChangeMoneyFormat(12345678.f), "12,3M");
    EXPECT_EQ(GameUtilities::ChangeMoneyFormat(1234567890.f), "1.235M");
    EXPECT_EQ(GameUtilities::ChangeMoneyFormat(1500000.f), "1.500K");
    EXPECT_EQ(GameUtilities::ChangeMoneyFormat(12.5f), "12,5");
    // No group separator below the thousands.
    EXPECT_EQ(GameUtilities::ChangeMoneyFormat(9999.f), "9999");
}

} // namespace
