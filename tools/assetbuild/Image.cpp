/*
 * Finds the visible part of an image and copies rectangles of pixels row by row, either out into a
 * new image (crop) or into a larger one (blit).
 */
#include "tools/assetbuild/Image.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace assetbuild {

IntRect opaqueBounds(const Image& img) {
    // The minimums start beyond the image and the maximums at -1, so the first visible row sets
    // all four, and maxX still being -1 means none was found.
    int minX = img.width, minY = img.height, maxX = -1, maxY = -1;
    for (int y = 0; y < img.height; ++y) {
        const uint8_t* row = img.pixel(0, y);
        int first = -1, last = -1;
        for (int x = 0; x < img.width; ++x) {
            if (row[x * 4 + 3] != 0) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        if (first < 0)
            continue;
        minX = std::min(minX, first);
        maxX = std::max(maxX, last);
        minY = std::min(minY, y);
        maxY = y;
    }
    if (maxX < 0)
        return {0, 0, 1, 1};
    // Both ends are inclusive, hence the + 1: columns 3 to 7 give a width of 5.
    return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

Image crop(const Image& img, const IntRect& r) {
    // The rectangle must lie inside the image; this is checked only where asserts are compiled in.
    assert(r.x >= 0 && r.y >= 0 && r.x + r.w <= img.width && r.y + r.h <= img.height);
    Image out(r.w, r.h);
    for (int y = 0; y < r.h; ++y)
        std::memcpy(out.pixel(0, y), img.pixel(r.x, r.y + y), size_t(r.w) * 4);
    return out;
}

void blit(Image& dst, const Image& src, int x, int y) {
    assert(x >= 0 && y >= 0 && x + src.width <= dst.width && y + src.height <= dst.height);
    // Pixels are overwritten, alpha included, not blended with what dst held.
    for (int row = 0; row < src.height; ++row)
        std::memcpy(dst.pixel(x, y + row), src.pixel(0, row), size_t(src.width) * 4);
}

}  // namespace assetbuild
