#pragma once
// Pixels as the asset tools pass them around: straight (not premultiplied) RGBA8, rows from the
// top. The game's textures hold the same layout, so an atlas is a plain copy of these rows.
#include <cstdint>
#include <string>
#include <vector>

namespace assetbuild {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 0) {}
    bool empty() const { return width <= 0 || height <= 0; }
    uint8_t* pixel(int x, int y) { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    const uint8_t* pixel(int x, int y) const {
        return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    }
};

struct IntRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const IntRect&) const = default;
};

// The smallest rectangle holding every pixel with non-zero alpha. A wholly transparent image
// gives a 1x1 rectangle at the origin, so a frame never has an empty stored part.
IntRect opaqueBounds(const Image& img);

Image crop(const Image& img, const IntRect& r);

// Copies src into dst with its top-left at (x, y); src must fit.
void blit(Image& dst, const Image& src, int x, int y);

}  // namespace assetbuild
