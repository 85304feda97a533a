#pragma once
// TrueType text: metrics and line breaking work without GL (the UI layout measures
// text headless); glyph atlases are baked lazily, once per size bucket.
//
// Sizes are em sizes in pixels. Layout coordinates are pixels with the origin at the
// top-left and y growing downwards; a glyph's pen position sits on its baseline.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Image.h"
#include "engine/render/RenderTypes.h"

namespace engine {

enum class HAlign : uint8_t { Left, Center, Right };
enum class VAlign : uint8_t { Top, Middle, Bottom };

// Decodes one UTF-8 sequence at text[i] and advances i; malformed bytes give U+FFFD.
uint32_t NextCodepoint(std::string_view text, size_t& i);

struct TextLine {
    uint32_t begin = 0, end = 0; // byte range in the text, without the break
    float width = 0;
};

struct GlyphQuad {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0; // pixels, y down
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0; // atlas coordinates, v down
};

class Font {
public:
    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool LoadFile(const std::string& path, std::string* error = nullptr);
    bool LoadMemory(std::vector<uint8_t> data, std::string* error = nullptr);
    // The same, keeping these bytes without a copy.
    bool LoadBytes(std::string bytes, std::string* error = nullptr);
    bool Loaded() const;

    float Scale(float size) const { return size * emScale_; }
    float Ascent(float size) const { return float(ascent_) * Scale(size); }
    float Descent(float size) const { return float(descent_) * Scale(size); } // negative
    float LineHeight(float size) const { return float(ascent_ - descent_ + lineGap_) * Scale(size); }
    // Height of a block of n lines: full line steps, the last without its gap.
    float BlockHeight(int lines, float size) const;

    // Width and height of the text; '\n' starts a new line.
    glm::vec2 Measure(std::string_view text, float size) const;
    // The same with words wrapped to fit maxWidth (a word wider than that is split).
    glm::vec2 MeasureWrapped(std::string_view text, float size, float maxWidth) const;
    // Splits the text into lines; maxWidth <= 0 means no wrapping. Reuses lines' storage.
    void BreakLines(std::string_view text, float size, float maxWidth, std::vector<TextLine>& lines) const;

    // Every supported codepoint has a slot; others map to the slot of '?'.
    int SlotOf(uint32_t codepoint) const;
    float Advance(int slot, float size) const { return glyphs_[size_t(slot)].advance * Scale(size); }
    float Kern(int prevSlot, int slot, float size) const;
    bool HasCodepoint(uint32_t codepoint) const;

    struct Atlas {
        int pixelSize = 0;
        int width = 0, height = 0;
        std::vector<uint8_t> alpha; // one byte per texel, rows top to bottom
        uint32_t id = 0;            // distinct per baked atlas for texture caches
        struct Box { uint16_t x0, y0, x1, y1; float xoff, yoff, xoff2, yoff2; };
        std::vector<Box> boxes; // by slot
    };
    static constexpr std::array<int, 6> kBuckets{16, 24, 32, 48, 64, 96};
    // World labels draw from mipmaps down to this level; glyphs are padded so that
    // no level mixes two of them.
    static constexpr int kAtlasMipLevels = 3;
    static constexpr int kAtlasPadding = 1 << kAtlasMipLevels;
    // The smallest bucket at least as big as size (the largest past the end).
    static int BucketFor(float size);
    // Bakes on first request.
    const Atlas& AtlasFor(float size) const;
    GlyphQuad Quad(const Atlas& atlas, int slot, float penX, float baseline, float size) const;

    // Calls emit(slot, penX, baselineY) for every glyph of the text placed in the rect
    // (x, y, w, h) with the given alignment; wrap breaks lines at the rect's width.
    template <class Emit>
    void Layout(std::string_view text, float size, glm::vec4 rect, HAlign h, VAlign v, bool wrap,
                std::vector<TextLine>& scratch, Emit&& emit) const;

private:
    struct Glyph {
        uint32_t codepoint;
        int index; // glyph index in the font
        float advance; // font units
    };
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<Glyph> glyphs_;
    std::array<int16_t, 256> latin_{};                  // codepoint -> slot, -1 none
    std::vector<std::pair<uint32_t, int>> extraSlots_; // sorted by codepoint
    int fallbackSlot_ = 0;
    float emScale_ = 0;
    int ascent_ = 0, descent_ = 0, lineGap_ = 0;
    mutable std::array<std::unique_ptr<Atlas>, kBuckets.size()> atlases_;
};

template <class Emit>
void Font::Layout(std::string_view text, float size, glm::vec4 rect, HAlign h, VAlign v, bool wrap,
                  std::vector<TextLine>& scratch, Emit&& emit) const {
    if (!Loaded()) return;
    BreakLines(text, size, wrap ? rect.z : 0.f, scratch);
    float block = BlockHeight(int(scratch.size()), size);
    float top = rect.y;
    if (v == VAlign::Middle) top += (rect.w - block) * 0.5f;
    else if (v == VAlign::Bottom) top += rect.w - block;
    float baseline = top + Ascent(size);
    float step = LineHeight(size);
    for (const TextLine& line : scratch) {
        float pen = rect.x;
        if (h == HAlign::Center) pen += (rect.z - line.width) * 0.5f;
        else if (h == HAlign::Right) pen += rect.z - line.width;
        int prev = -1;
        for (size_t i = line.begin; i < line.end;) {
            uint32_t cp = NextCodepoint(text, i);
            if (cp == '\r') continue;
            int slot = SlotOf(cp);
            if (prev >= 0) pen += Kern(prev, slot, size);
            emit(slot, pen, baseline);
            pen += Advance(slot, size);
            prev = slot;
        }
        baseline += step;
    }
}

enum class BuiltinFont : uint32_t { Regular = 1, Bold, Count };

class FontLibrary {
public:
    FontLibrary();
    // Loads DejaVu Sans from fontDir, or from the resources' fonts folder when fontDir
    // is empty, and DejaVu Sans Bold from the same place when it is first asked for
    // (start-up shows no bold text; a bold file that fails then logs an error and
    // the regular font stands in). Returns an error text, empty on success.
    std::string LoadDefaults(const std::string& fontDir = "");
    static FontHandle Builtin(BuiltinFont f) { return FontHandle(uint32_t(f)); }
    FontHandle Add(std::unique_ptr<Font> font);
    bool Valid(FontHandle h) const {
        if (h.id == uint32_t(BuiltinFont::Bold) && boldPending_) LoadPendingBold();
        return h.id != 0 && h.id < fonts_.size() && fonts_[h.id]->Loaded();
    }
    // Invalid handles resolve to the regular font.
    const Font& Get(FontHandle h) const { return *fonts_[Valid(h) ? h.id : 1]; }
    glm::vec2 Measure(FontHandle f, std::string_view text, float size) const { return Get(f).Measure(text, size); }

private:
    std::string LoadDefault(BuiltinFont which) const;
    void LoadPendingBold() const;

    std::vector<std::unique_ptr<Font>> fonts_;
    std::string fontDir_; // where LoadDefaults found the regular font
    mutable bool boldPending_ = false;
};

} // namespace engine
