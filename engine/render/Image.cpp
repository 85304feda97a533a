/*
 * Stores RGBA8 pixels row by row from the top and fills, reads, averages, flips and saves them. A
 * pixel's byte offset is (y * width + x) * 4, so width, height and the buffer must agree; Resize
 * sets all three together.
 */
#include "engine/render/Image.h"

#include <algorithm>
#include <cstring>

// Static so another unit that also builds the writer cannot clash with ours.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

void Image::Resize(int w, int h, Rgba8 fill) {
    width = std::max(0, w);
    height = std::max(0, h);
    // Widened to size_t before multiplying, so large dimensions don't overflow int. The loop below
    // then overwrites old contents too.
    pixels.resize(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = fill.r;
        pixels[i + 1] = fill.g;
        pixels[i + 2] = fill.b;
        pixels[i + 3] = fill.a;
    }
}

Rgba8 Image::At(int x, int y) const {
    // A read outside the image gives transparent black; Set ignores such a write.
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::Set(int x, int y, Rgba8 c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

Rgba8 Image::Average(int x, int y, int w, int h) const {
    // Clips both ends: x = -2 with w = 5 covers columns 0 to 2. An empty overlap returns early,
    // which also keeps n from being zero.
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(width, x + w), y1 = std::min(height, y + h);
    if (x1 <= x0 || y1 <= y0) return {};
    uint64_t sum[4] = {0, 0, 0, 0};
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) {
            const uint8_t* p = &pixels[(size_t(yy) * size_t(width) + size_t(xx)) * 4];
            for (int c = 0; c < 4; ++c) sum[c] += p[c];
        }
    uint64_t n = uint64_t(x1 - x0) * uint64_t(y1 - y0);
    // Adding n / 2 rounds to nearest: a sum of 7 over 4 pixels gives (7 + 2) / 4 = 2, not 1.
    return {uint8_t((sum[0] + n / 2) / n), uint8_t((sum[1] + n / 2) / n), uint8_t((sum[2] + n / 2) / n),
            uint8_t((sum[3] + n / 2) / n)};
}

void Image::FlipVertically() {
    size_t row = size_t(width) * 4;
    std::vector<uint8_t> tmp(row);
    // Stops at half the height; going further would swap rows back. An odd middle row stays put.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = &pixels[size_t(y) * row];
        uint8_t* b = &pixels[size_t(height - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

bool WritePng(const Image& image, const std::string& path, std::string* error) {
    // The members are public and can disagree, and the encoder reads width * height * 4 bytes, so
    // a mismatched buffer is refused with the same message.
    if (image.Empty() || image.pixels.size() != size_t(image.width) * size_t(image.height) * 4) {
        if (error) *error = "image is empty";
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace engine
