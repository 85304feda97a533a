/*
 * Turns TrueType bytes into metrics, line breaks and glyph atlases through stb_truetype, and keeps
 * the fonts that handles refer to. A successful load gives each supported codepoint a slot, and
 * that slot number is what advances, kerning, atlas boxes and quads are looked up by. Text goes
 * through the UTF-8 decoder to slots, then to line ranges for measuring and layout; an atlas is
 * baked only when a size is first asked for. Loading has to come first: the slot-based lookups
 * expect a loaded font, while measuring and atlas requests cope without one.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <atomic>

#include <SDL2/SDL_rwops.h>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

// At the end of the text this returns 0, the same as for a NUL byte, so loops must test i against
// the size. Otherwise i moves by at least one byte, even on malformed input, so such loops end.
uint32_t NextCodepoint(std::string_view text, size_t& i) {
    constexpr uint32_t bad = 0xFFFD;
    if (i >= text.size()) return 0;
    auto byte = [&](size_t k) { return uint8_t(text[k]); };
    uint8_t c = byte(i++);
    if (c < 0x80) return c;
    int extra;
    uint32_t cp;
    if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; }
    else return bad;
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return bad; // leave the byte for the next call
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    // The smallest value that needs each sequence length, indexed by `extra`. It rejects overlong
    // forms: C0 80 decodes to 0, below 0x80. Surrogates and values past 0x10FFFF are refused too,
    // and by then the whole sequence is consumed, so it yields one U+FFFD.
    static constexpr uint32_t minimum[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return bad;
    return cp;
}

struct Font::Impl {
    std::string data; // the file's bytes, as read
    const unsigned char* bytes() const { return reinterpret_cast<const unsigned char*>(data.data()); }
    // Points into `data`, so the bytes must stay put and unchanged for as long as this is used.
    stbtt_fontinfo info{};
};

Font::Font() { latin_.fill(-1); }
Font::~Font() = default;

bool Font::Loaded() const { return impl_ != nullptr; }

bool Font::LoadFile(const std::string& path, std::string* error) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        if (error) *error = "cannot open font " + path;
        return false;
    }
    // A negative size (unknown or failed) becomes an empty buffer, which LoadBytes rejects; a
    // short read is trimmed to what arrived.
    const Sint64 length = SDL_RWsize(rw);
    std::string data(length > 0 ? size_t(length) : 0, '\0');
    const size_t read = data.empty() ? 0 : SDL_RWread(rw, data.data(), 1, data.size());
    SDL_RWclose(rw);
    data.resize(read);
    if (!LoadBytes(std::move(data), error)) {
        if (error) *error += " (" + path + ")";
        return false;
    }
    return true;
}

bool Font::LoadMemory(std::vector<uint8_t> data, std::string* error) {
    return LoadBytes(std::string(data.begin(), data.end()), error);
}

// Everything is tried on a local Impl first, so a failed load leaves the current font as it was. A
// successful one renumbers the slots and frees the atlases, so slots and Atlas references obtained
// earlier must not be used afterwards.
bool Font::LoadBytes(std::string bytes, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->data = std::move(bytes);
    int offset = impl->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(impl->bytes(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->bytes(), offset)) {
        if (error) *error = "not a TrueType font";
        return false;
    }
    impl_ = std::move(impl);
    const stbtt_fontinfo* info = &impl_->info;
    stbtt_GetFontVMetrics(info, &ascent_, &descent_, &lineGap_);
    // Pixels per font unit at an em of one pixel, so Scale only multiplies. With 2048 units per
    // em, an advance of 1024 at size 32 is 16 pixels.
    emScale_ = stbtt_ScaleForMappingEmToPixels(info, 1.f);

    // Latin-1 plus the punctuation and symbols the game's texts use.
    std::vector<uint32_t> wanted;
    for (uint32_t c = 32; c < 127; ++c) wanted.push_back(c);
    for (uint32_t c = 160; c < 256; ++c) wanted.push_back(c);
    for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu,
                       0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x2605u, 0x2713u, 0x221Eu})
        wanted.push_back(c);
    glyphs_.clear();
    latin_.fill(-1);
    extraSlots_.clear();
    for (uint32_t c : wanted) {
        int index = stbtt_FindGlyphIndex(info, int(c));
        // Index 0 means the font has no such glyph. Space is kept regardless and comes first, so
        // slot 0 always exists and can serve as the fallback when '?' is missing.
        if (index == 0 && c != ' ') continue;
        int advance = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(info, index, &advance, &lsb);
        int slot = int(glyphs_.size());
        glyphs_.push_back({c, index, float(advance)});
        if (c < 256) latin_[c] = int16_t(slot);
        else extraSlots_.push_back({c, slot});
    }
    // SlotOf searches this by bisection.
    std::sort(extraSlots_.begin(), extraSlots_.end());
    fallbackSlot_ = latin_['?'] >= 0 ? latin_['?'] : 0;
    // Their boxes are indexed by the old slots.
    for (auto& a : atlases_) a.reset();
    return true;
}

int Font::SlotOf(uint32_t codepoint) const {
    if (codepoint < 256) {
        int s = latin_[codepoint];
        return s >= 0 ? s : fallbackSlot_;
    }
    // Slots are never negative, so -1 sorts before the real entry for this codepoint and the
    // search lands on it.
    auto it = std::lower_bound(extraSlots_.begin(), extraSlots_.end(), std::pair<uint32_t, int>(codepoint, -1));
    return (it != extraSlots_.end() && it->first == codepoint) ? it->second : fallbackSlot_;
}

bool Font::HasCodepoint(uint32_t codepoint) const {
    if (!Loaded()) return false;
    int slot = SlotOf(codepoint);
    // An unsupported codepoint got the fallback slot, whose own codepoint differs from the one
    // asked for.
    return glyphs_[size_t(slot)].codepoint == codepoint;
}

float Font::Kern(int prevSlot, int slot, float size) const {
    int k = stbtt_GetGlyphKernAdvance(&impl_->info, glyphs_[size_t(prevSlot)].index, glyphs_[size_t(slot)].index);
    return float(k) * Scale(size);
}

float Font::BlockHeight(int lines, float size) const {
    if (lines <= 0) return 0;
    return float(lines - 1) * LineHeight(size) + float(ascent_ - descent_) * Scale(size);
}

// One greedy pass that remembers only the latest space. Empty text gives no lines, but a trailing
// '\n' gives a final empty one.
void Font::BreakLines(std::string_view text, float size, float maxWidth, std::vector<TextLine>& lines) const {
    lines.clear();
    if (!Loaded() || text.empty()) return;
    constexpr size_t none = std::string_view::npos;
    auto push = [&](size_t begin, size_t end, float width) {
        lines.push_back({uint32_t(begin), uint32_t(end), width});
    };
    size_t i = 0, lineStart = 0, breakAt = none, afterBreak = 0;
    // All three are measured from lineStart: up to the current glyph, up to the last space, and
    // just past that space.
    float width = 0, widthBeforeBreak = 0, widthAfterBreak = 0;
    int prev = -1;
    while (i < text.size()) {
        size_t at = i;
        uint32_t cp = NextCodepoint(text, i);
        if (cp == '\n') {
            push(lineStart, at, width);
            lineStart = i;
            width = 0;
            // No kerning across a line break; Layout likewise starts each line without a previous
            // glyph.
            prev = -1;
            breakAt = none;
            continue;
        }
        if (cp == '\r') continue; // drawn as nothing
        int slot = SlotOf(cp);
        float adv = (prev >= 0 ? Kern(prev, slot, size) : 0.f) + Advance(slot, size);
        if (cp == ' ') {
            // spaces may hang past the edge; they only mark where a line can break
            breakAt = at;
            widthBeforeBreak = width;
            afterBreak = i;
            width += adv;
            widthAfterBreak = width;
            prev = slot;
            continue;
        }
        // Requiring at > lineStart leaves at least one glyph on a line, however narrow maxWidth
        // is.
        if (maxWidth > 0 && width + adv > maxWidth && at > lineStart) {
            if (breakAt != none) {
                push(lineStart, breakAt, widthBeforeBreak);
                lineStart = afterBreak;
                // Keeps the width of the part of the word already passed. With glyphs 10 wide and
                // maxWidth 45, "aa bbb" overflows at the second b: the line "aa" is pushed with
                // width 20, and 40 - 30 leaves 10 for the first b.
                width -= widthAfterBreak;
                breakAt = none;
            }
            // a word wider than the line is split where it overflows
            if (width + adv > maxWidth && at > lineStart) {
                push(lineStart, at, width);
                lineStart = at;
                width = 0;
                // The glyph now starts a line, so its kerning against the previous one is dropped.
                adv = Advance(slot, size);
            }
        }
        width += adv;
        prev = slot;
    }
    push(lineStart, text.size(), width);
}

glm::vec2 Font::MeasureWrapped(std::string_view text, float size, float maxWidth) const {
    // Kept between calls so that repeated measuring reuses the storage, one vector per thread.
    thread_local std::vector<TextLine> lines;
    BreakLines(text, size, maxWidth, lines);
    float w = 0;
    for (const auto& l : lines) w = std::max(w, l.width);
    return {w, BlockHeight(int(lines.size()), size)};
}

glm::vec2 Font::Measure(std::string_view text, float size) const { return MeasureWrapped(text, size, 0.f); }

int Font::BucketFor(float size) {
    // Relies on kBuckets ascending: 20 gives 24, and 120 gives 96, which Quad then enlarges by
    // 1.25.
    for (int b : kBuckets)
        if (float(b) >= size) return b;
    return kBuckets.back();
}

const Font::Atlas& Font::AtlasFor(float size) const {
    // Shared by all fonts, so two fonts' atlases never get the same id by sharing a bucket; 0
    // stays the value of an unbaked Atlas.
    static std::atomic<uint32_t> nextId{1};
    int bucket = BucketFor(size);
    size_t index = size_t(std::find(kBuckets.begin(), kBuckets.end(), bucket) - kBuckets.begin());
    if (atlases_[index]) return *atlases_[index];
    auto atlas = std::make_unique<Atlas>();
    atlas->pixelSize = bucket;
    atlas->id = nextId++;
    // One transparent texel and no boxes, so Quad returns an empty quad for any slot. The next
    // successful load discards it.
    if (!Loaded()) {
        atlas->width = atlas->height = 1;
        atlas->alpha.assign(1, 0);
        atlases_[index] = std::move(atlas);
        return *atlases_[index];
    }
    std::vector<int> codepoints;
    // In slot order, which makes packed[i], and so boxes[i], belong to slot i.
    for (const auto& g : glyphs_) codepoints.push_back(int(g.codepoint));
    std::vector<stbtt_packedchar> packed(glyphs_.size());
    // Tries ever larger squares until all glyphs fit, clearing the bitmap before each attempt.
    for (int side = 128; side <= 4096; side *= 2) {
        atlas->width = atlas->height = side;
        atlas->alpha.assign(size_t(side) * size_t(side), 0);
        stbtt_pack_context ctx;
        if (!stbtt_PackBegin(&ctx, atlas->alpha.data(), side, side, 0, kAtlasPadding, nullptr)) continue;
        stbtt_pack_range range{};
        // The macro makes stb_truetype scale by the em, as emScale_ does; a plain size would mean
        // the height from ascent to descent, and glyphs would not match their advances.
        range.font_size = STBTT_POINT_SIZE(float(bucket));
        range.array_of_unicode_codepoints = codepoints.data();
        range.num_chars = int(codepoints.size());
        range.chardata_for_range = packed.data();
        int ok = stbtt_PackFontRanges(&ctx, impl_->bytes(), 0, &range, 1);
        stbtt_PackEnd(&ctx);
        if (ok) break;
    }
    atlas->boxes.resize(packed.size());
    for (size_t i = 0; i < packed.size(); ++i) {
        const auto& p = packed[i];
        atlas->boxes[i] = {p.x0, p.y0, p.x1, p.y1, p.xoff, p.yoff, p.xoff2, p.yoff2};
    }
    atlases_[index] = std::move(atlas);
    return *atlases_[index];
}

GlyphQuad Font::Quad(const Atlas& atlas, int slot, float penX, float baseline, float size) const {
    if (slot < 0 || size_t(slot) >= atlas.boxes.size()) return {};
    const auto& b = atlas.boxes[size_t(slot)];
    // Boxes are in bucket pixels: at size 20 from the 24 bucket, an offset of 3 becomes 2.5.
    // Texture coordinates are not scaled by this.
    float k = size / float(atlas.pixelSize);
    float iw = 1.f / float(atlas.width), ih = 1.f / float(atlas.height);
    return {penX + b.xoff * k, baseline + b.yoff * k, penX + b.xoff2 * k, baseline + b.yoff2 * k,
            float(b.x0) * iw, float(b.y0) * ih, float(b.x1) * iw, float(b.y1) * ih};
}

FontLibrary::FontLibrary() {
    // BuiltinFont values are indices here. Entry 0 is a placeholder for the invalid handle, and
    // entry 1 exists even before loading, so Get always has a font to return.
    fonts_.resize(uint32_t(BuiltinFont::Count));
    for (auto& f : fonts_) f = std::make_unique<Font>();
}

std::string FontLibrary::LoadDefaults(const std::string& fontDir) {
    fontDir_ = fontDir;
    std::string error = LoadDefault(BuiltinFont::Regular);
    // Bold is attempted later only if the regular font loaded.
    boldPending_ = error.empty();
    return error;
}

std::string FontLibrary::LoadDefault(BuiltinFont which) const {
    const char* file = which == BuiltinFont::Bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    Font& font = *fonts_[uint32_t(which)];
    std::string error;
    if (!fontDir_.empty()) {
        // The returned bool can be ignored: LoadFile sets the error text on every failure and
        // leaves it empty on success.
        font.LoadFile(fontDir_ + "/" + file, &error);
        return error;
    }
    // The copy shipped under resources/fonts (tools/copy-fonts).
    const std::string name = std::string("fonts/") + file;
    std::optional<std::string> bytes = Resources::LoadFile(name);
    if (!bytes) return "cannot open font " + name + " under " + Resources::Root().string();
    if (!font.LoadBytes(std::move(*bytes), &error)) return error + " (" + name + ")";
    return {};
}

void FontLibrary::LoadPendingBold() const {
    // Cleared before loading, so a failing bold file is tried and logged once, not on each Valid
    // call.
    boldPending_ = false;
    if (const std::string error = LoadDefault(BuiltinFont::Bold); !error.empty()) Log::Error("fonts: ", error);
}

// The handle is the index, and fonts are never removed, so handles stay good. The font must not be
// null, since Valid dereferences it.
FontHandle FontLibrary::Add(std::unique_ptr<Font> font) {
    fonts_.push_back(std::move(font));
    return FontHandle(uint32_t(fonts_.size() - 1));
}

} // namespace engine
