/*
 * Checks text handling from raw bytes to glyph quads, without a GL context: UTF-8 decoding, choice
 * of bake size, measuring, line breaking, alignment, atlas contents and font loading. Most
 * expectations compare one font call with another, for instance wrapped lines with Measure, or
 * Layout's pen positions with the measured width, so they hold without exact glyph sizes being
 * written down. The metrics tests share a fixture that loads the default fonts first and skips
 * when that fails. The loading tests build their own libraries from temporary folders to control
 * which font files exist.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/resources/Resources.h"
#include "tests/storage/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(FontTest, DecodesUtf8AndFlagsMalformedInput) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<uint32_t> expected;
    };
    // Three bytes give four, six and six bits: E2 82 AC is 2, 2 and 0x2C, which makes 0x20AC. A
    // malformed sequence yields one 0xFFFD for the whole of it, not one for each byte. The
    // literals are split before "A" because a hex escape would otherwise take the A as another
    // digit.
    const Case cases[] = {
        {"ascii", "Ab1", {'A', 'b', '1'}},
        {"two bytes", "\xC3\xA9", {0xE9}},
        {"three bytes", "\xE2\x82\xAC", {0x20AC}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"truncated keeps the next character", "\xE2\x82" "A", {0xFFFD, 'A'}},
        {"lone continuation", "\x80" "A", {0xFFFD, 'A'}},
        {"overlong", "\xC0\xAF", {0xFFFD}},
        {"surrogate", "\xED\xA0\x80", {0xFFFD}},
        {"past the end of the range", "\xF4\x90\x80\x80", {0xFFFD}},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> got;
        // The loop has no step of its own: NextCodepoint moves i forward, and has to do so even on
        // malformed bytes or the loop would not end.
        for (size_t i = 0; i < c.text.size();) got.push_back(NextCodepoint(c.text, i));
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(FontTest, BucketsCoverEverySize) {
    // A size takes the smallest bucket that is not below it, so 16.5 goes to 24 and 40 to 48.
    // Sizes above the largest bucket, such as 300, stay at 96 and are scaled up.
    const std::pair<float, int> cases[] = {{1, 16}, {16, 16}, {16.5f, 24}, {40, 48}, {96, 96}, {300, 96}};
    for (auto [size, bucket] : cases) EXPECT_EQ(Font::BucketFor(size), bucket) << size;
}

class FontMetricsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error = fonts_.LoadDefaults();
        if (!error.empty()) GTEST_SKIP() << error;
    }
    const Font& Regular() const { return fonts_.Get(FontLibrary::Builtin(BuiltinFont::Regular)); }
    FontLibrary fonts_;
};

TEST_F(FontMetricsTest, MeasuresLinesWithoutAnyGl) {
    const Font& f = Regular();
    EXPECT_EQ(f.Measure("", 32), glm::vec2(0));
    glm::vec2 a = f.Measure("Level", 32);
    EXPECT_GT(a.x, 50.f);
    EXPECT_LT(a.x, 120.f);
    EXPECT_NEAR(a.y, f.Ascent(32) - f.Descent(32), 1e-3f);
    // text scales with the size
    glm::vec2 b = f.Measure("Level", 64);
    EXPECT_NEAR(b.x, 2 * a.x, 1e-3f);
    EXPECT_NEAR(b.y, 2 * a.y, 1e-3f);
    // lines stack by the line height; the block is as wide as its widest line
    glm::vec2 two = f.Measure("Level\nLevel 10", 32);
    // The first line counts as ascent minus descent, and a further line adds one LineHeight.
    EXPECT_NEAR(two.y, a.y + f.LineHeight(32), 1e-3f);
    EXPECT_NEAR(two.x, f.Measure("Level 10", 32).x, 1e-3f);
    EXPECT_NEAR(f.Measure("Level\r\nLevel", 32).x, a.x, 1e-3f) << "CR is not drawn";
    // bold is wider than regular
    EXPECT_GT(fonts_.Measure(FontLibrary::Builtin(BuiltinFont::Bold), "Level", 32).x, a.x);
    // characters outside the set measure as the fallback mark
    EXPECT_FALSE(f.HasCodepoint(0x4E00));
    EXPECT_NEAR(f.Measure("\xE4\xB8\x80", 32).x, f.Measure("?", 32).x, 1e-3f);
    EXPECT_TRUE(f.HasCodepoint(0x20AC));
    // A different slot shows that the euro sign has a glyph of its own and is not the fallback
    // mark under another code.
    EXPECT_NE(f.SlotOf(0x20AC), f.SlotOf('?'));
}

TEST_F(FontMetricsTest, WrapsAtSpacesAndSplitsLongWords) {
    const Font& f = Regular();
    const float size = 20;
    const std::string text = "Collect gears to open the gate and reach the end";
    std::vector<TextLine> lines;
    const float wide = f.Measure(text, size).x;
    const float widestWord = f.Measure("Collect", size).x;
    // The widths run from just over the whole text, which must stay on one line, down to exactly
    // the width of "Collect", where a word that fits precisely must not be split.
    for (float width : {wide + 1, wide * 0.6f, wide * 0.3f, widestWord}) {
        f.BreakLines(text, size, width, lines);
        ASSERT_FALSE(lines.empty());
        std::string joined;
        for (const auto& l : lines) {
            EXPECT_LE(l.width, width + 1e-3f) << "width " << width;
            // begin and end are byte offsets into the text, with end excluded. The space at a
            // break belongs to neither line, which is why joining the parts with single spaces
            // restores the text.
            std::string part = text.substr(l.begin, l.end - l.begin);
            EXPECT_NE(part.front(), ' ');
            EXPECT_NEAR(f.Measure(part, size).x, l.width, 0.5f);
            joined += (joined.empty() ? "" : " ") + part;
        }
        EXPECT_EQ(joined, text) << "no word lost or cut, width " << width;
        if (width > wide) EXPECT_EQ(lines.size(), 1u);
        else EXPECT_GT(lines.size(), 1u);
        EXPECT_NEAR(f.MeasureWrapped(text, size, width).y, f.BlockHeight(int(lines.size()), size), 1e-3f);
    }
    // a word wider than the line is split where it overflows
    f.BreakLines("MMMMMMMMMMMM", size, 50, lines);
    EXPECT_GT(lines.size(), 2u);
    for (const auto& l : lines) {
        EXPECT_GT(l.end, l.begin);
        EXPECT_LE(l.width, 50.f);
    }
    // a line narrower than a single glyph still advances
    f.BreakLines("MM", size, 1, lines);
    // Each line takes at least one glyph however narrow it is, so two letters at width 1 give two
    // lines.
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(FontMetricsTest, LayoutAlignsWhatMeasureReports) {
    const Font& f = Regular();
    const float size = 24;
    const glm::vec4 rect(10, 20, 300, 100);
    const glm::vec2 m = f.Measure("Shop 99", size);
    std::vector<TextLine> scratch;
    struct Case {
        HAlign h;
        VAlign v;
        float left, baseline;
    };
    const float top = rect.y + f.Ascent(size);
    // The rectangle is x, y, width and height. Centring adds half the space left over, so a text
    // 100 wide would start at 10 + (300 - 100) / 2 = 110.
    const Case cases[] = {
        {HAlign::Left, VAlign::Top, rect.x, top},
        {HAlign::Center, VAlign::Middle, rect.x + (rect.z - m.x) / 2, top + (rect.w - m.y) / 2},
        {HAlign::Right, VAlign::Bottom, rect.x + rect.z - m.x, top + rect.w - m.y},
    };
    for (const auto& c : cases) {
        float first = -1, last = 0, baseline = 0;
        int glyphs = 0;
        f.Layout("Shop 99", size, rect, c.h, c.v, false, scratch, [&](int slot, float pen, float base) {
            // -1 can mark "no glyph yet" because the pen positions in this rectangle start at 10
            // or further right.
            if (first < 0) first = pen;
            last = pen + f.Advance(slot, size);
            baseline = base;
            ++glyphs;
        });
        // The space is reported as a glyph too, which makes seven for "Shop 99".
        EXPECT_EQ(glyphs, 7);
        EXPECT_NEAR(first, c.left, 1e-3f);
        EXPECT_NEAR(last - first, m.x, 1e-3f);
        EXPECT_NEAR(baseline, c.baseline, 1e-3f);
    }
}

TEST_F(FontMetricsTest, AtlasHoldsEveryGlyphOfItsBucket) {
    const Font& f = Regular();
    const Font::Atlas& a = f.AtlasFor(30);
    EXPECT_EQ(a.pixelSize, 32);
    // The reference a is still used after AtlasFor(64) has been called, so an atlas must stay
    // where it is when another one is requested.
    EXPECT_EQ(&a, &f.AtlasFor(32)) << "baked once per bucket";
    EXPECT_NE(a.id, f.AtlasFor(64).id);
    ASSERT_EQ(a.alpha.size(), size_t(a.width) * size_t(a.height));
    for (const auto& b : a.boxes) {
        EXPECT_LE(b.x1, a.width);
        EXPECT_LE(b.y1, a.height);
    }
    // 'A' has ink in its box and its quad sits above the baseline
    const auto& box = a.boxes[size_t(f.SlotOf('A'))];
    int ink = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) ink += a.alpha[size_t(y) * size_t(a.width) + size_t(x)] > 128;
    EXPECT_GT(ink, 20);
    // Drawing at 64 from the 32 pixel bucket doubles the box, hence the factor 2 in the height
    // check below.
    GlyphQuad q = f.Quad(a, f.SlotOf('A'), 100, 50, 64);
    EXPECT_LT(q.y0, 50.f);
    EXPECT_NEAR(q.y1, 50.f, 2.f);
    EXPECT_NEAR(q.y1 - q.y0, 2.f * (box.y1 - box.y0), 2.f) << "quads scale from the bucket size";
}

// Start-up reads only the regular font: the bold one is read from the same folder
// when first asked for, and a bold file missing then logs one error and the
// regular font stands in.
TEST(FontLoadTest, ReadsTheBoldFontWhenFirstAskedFor) {
    const std::optional<std::string> regular = Resources::LoadFile("fonts/DejaVuSans.ttf");
    const std::optional<std::string> bold = Resources::LoadFile("fonts/DejaVuSans-Bold.ttf");
    ASSERT_TRUE(regular && bold);
    const FontHandle kBold = FontLibrary::Builtin(BuiltinFont::Bold);
    testutil::TempDir dir;
    // The unnamed stream closes at the end of this statement, so the file is complete on disk
    // before the library looks for it.
    std::ofstream(dir / "DejaVuSans.ttf", std::ios::binary) << *regular;

    FontLibrary lib;
    ASSERT_EQ(lib.LoadDefaults(dir.Path().string()), "") << "the bold file is not needed yet";
    std::ofstream(dir / "DejaVuSans-Bold.ttf", std::ios::binary) << *bold; // there by the time it is asked for
    EXPECT_TRUE(lib.Valid(kBold));
    EXPECT_GT(lib.Measure(kBold, "Level", 32).x,
              lib.Measure(FontLibrary::Builtin(BuiltinFont::Regular), "Level", 32).x);

    fs::remove(dir / "DejaVuSans-Bold.ttf");
    FontLibrary without;
    ASSERT_EQ(without.LoadDefaults(dir.Path().string()), "");
    // Capture starts after LoadDefaults, so the count below covers just the attempts to get the
    // bold font.
    LogCapture log(LogLevel::Error);
    EXPECT_FALSE(without.Valid(kBold));
    EXPECT_FALSE(without.Valid(kBold)) << "tried once";
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("DejaVuSans-Bold.ttf"));
    EXPECT_EQ(without.Measure(kBold, "Level", 32),
              without.Measure(FontLibrary::Builtin(BuiltinFont::Regular), "Level", 32));
}

TEST(FontLoadTest, ReportsMissingOrBadFonts) {
    FontLibrary lib;
    std::string error = lib.LoadDefaults("/nonexistent-font-dir");
    EXPECT_NE(error.find("/nonexistent-font-dir"), std::string::npos) << error;
    EXPECT_FALSE(lib.Valid(FontLibrary::Builtin(BuiltinFont::Regular)));
    EXPECT_EQ(lib.Measure(FontLibrary::Builtin(BuiltinFont::Regular), "abc", 20), glm::vec2(0));
    Font f;
    std::string bad;
    EXPECT_FALSE(f.LoadMemory({1, 2, 3, 4, 5, 6, 7, 8}, &bad));
    EXPECT_FALSE(bad.empty());
    EXPECT_FALSE(f.Loaded());
}

} // namespace
} // namespace engine
