#pragma once
// Textures for UI rects, particles and materials (materials tile them, UI clamps): a few procedural built-ins plus
// any RGBA buffer the game hands over. The renderer uploads a sprite on first use
// and again when its version changes.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/RenderTypes.h"

namespace engine {

// Built-ins are white with alpha coverage so a tint colours them.
enum class BuiltinSprite : uint32_t {
    White = 1,   // plain 4x4 white; what a rect without a sprite uses
    Circle,      // filled disc
    Ring,        // circle outline
    RoundedRect, // 9-sliced: corners keep their size when stretched
    Gradient,    // opaque at the bottom fading to clear at the top
    Triangle,    // pointing up
    Star,        // five points
    SoftDot,     // a disc fading out towards its rim (particles)
    Count
};

struct Sprite {
    Image image;
    int border = 0;      // 9-slice border in source pixels, 0 = stretch the whole image
    bool smooth = true; // linear filtering with mipmaps; false: nearest texel
    uint32_t version = 1;
};

class SpriteLibrary {
public:
    SpriteLibrary();
    static SpriteHandle Builtin(BuiltinSprite s) { return SpriteHandle(uint32_t(s)); }
    // rgba: width * height * 4 bytes, rows top to bottom.
    SpriteHandle Create(int width, int height, const uint8_t* rgba, int border = 0);
    SpriteHandle Add(Sprite sprite);
    // Replaces the pixels; the handle stays.
    void Update(SpriteHandle h, Image image);
    bool Valid(SpriteHandle h) const { return h.id != 0 && h.id < sprites_.size(); }
    // Invalid handles resolve to the white sprite.
    const Sprite& Get(SpriteHandle h) const { return sprites_[Valid(h) ? h.id : 1]; }
    uint32_t Count() const { return uint32_t(sprites_.size()); }

    // Renders a white shape whose alpha is the covered fraction of each pixel,
    // sampled 4x4 per pixel. inside(x, y) takes coordinates in [0, 1], y up.
    static Image Shape(int size, const std::function<bool(float, float)>& inside);

private:
    std::vector<Sprite> sprites_;
};

} // namespace engine
