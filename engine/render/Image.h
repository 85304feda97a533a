#pragma once
// An RGBA8 pixel buffer, rows top to bottom; used for sprites, read-back and PNG output.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba8&) const = default;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width * height * 4 bytes

    Image() = default;
    Image(int w, int h, Rgba8 fill = {}) { Resize(w, h, fill); }
    void Resize(int w, int h, Rgba8 fill = {});
    bool Empty() const { return width <= 0 || height <= 0; }
    Rgba8 At(int x, int y) const;
    void Set(int x, int y, Rgba8 c);
    // Mean colour over a pixel rectangle clipped to the image (x, y from the top-left).
    Rgba8 Average(int x, int y, int w, int h) const;
    void FlipVertically();
};

// Writes a PNG; on failure returns false and fills error when given.
bool WritePng(const Image& image, const std::string& path, std::string* error = nullptr);

} // namespace engine
