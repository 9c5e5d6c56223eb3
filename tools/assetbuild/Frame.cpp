/*
 * Cuts pictures down to their visible part and carries the result between build steps as a cache
 * file. trimFrame makes the frame, writeFrameFile stores it as a text header followed by raw
 * pixels, and readFrameFile accepts it back only if header and size agree. pictureTrimLine instead
 * reports the trim as one line of text for a picture that stands alone.
 */
#include "tools/assetbuild/Frame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tools/assetbuild/Files.h"

namespace assetbuild {
namespace {

constexpr const char* kMagic = "MCFRAME1";
constexpr int kMaxSide = 8192;

}  // namespace

TrimmedFrame trimFrame(const Image& original, int border) {
    IntRect r = opaqueBounds(original);
    // The border is clamped to the picture. With bounds {10, 0, 20, 30} in a 100x80 picture and
    // border 2, the corners are (8, 0) and (32, 32), so the stored part is {8, 0, 24, 32}.
    int x0 = std::max(0, r.x - border), y0 = std::max(0, r.y - border);
    int x1 = std::min(original.width, r.x + r.w + border);
    int y1 = std::min(original.height, r.y + r.h + border);
    r = {x0, y0, x1 - x0, y1 - y0};
    TrimmedFrame f;
    f.originalWidth = original.width;
    f.originalHeight = original.height;
    f.offsetX = r.x;
    f.offsetY = r.y;
    f.pixels = crop(original, r);
    return f;
}

std::string pictureTrimLine(const TrimmedFrame& frame) {
    long long whole = (long long)frame.originalWidth * frame.originalHeight;
    long long kept = (long long)frame.pixels.width * frame.pixels.height;
    // Whole-number form of kept <= 3/4 of whole. For a 100x100 picture, 75x100 kept gives 30000 <=
    // 30000 and is trimmed; 76x100 is not.
    bool worth = kept * 4 <= whole * 3;
    char line[160];
    std::snprintf(line, sizeof line,
                  "trim originalWidth %d originalHeight %d offsetX %d offsetY %d w %d h %d\n",
                  frame.originalWidth, frame.originalHeight, worth ? frame.offsetX : 0,
                  worth ? frame.offsetY : 0, worth ? frame.pixels.width : frame.originalWidth,
                  worth ? frame.pixels.height : frame.originalHeight);
    return line;
}

bool writeFrameFile(const std::string& path, const TrimmedFrame& frame, std::string& error) {
    char header[128];
    // readFrameFile scans these seven fields in the same order, so the two formats must change
    // together.
    int n = std::snprintf(header, sizeof header, "%s %d %d %d %d %d %d\n", kMagic,
                          frame.originalWidth, frame.originalHeight, frame.offsetX, frame.offsetY,
                          frame.pixels.width, frame.pixels.height);
    std::vector<uint8_t> bytes(header, header + n);
    bytes.insert(bytes.end(), frame.pixels.rgba.begin(), frame.pixels.rgba.end());
    return writeFile(path, bytes.data(), bytes.size(), error);
}

bool readFrameFile(const std::string& path, TrimmedFrame& out, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes, error))
        return false;
    // Pixel bytes may also hold a newline, but the first one ends the header; the 128-byte limit
    // matches the writer's header buffer.
    const void* nl = std::memchr(bytes.data(), '\n', std::min<size_t>(bytes.size(), 128));
    TrimmedFrame f;
    int w = 0, h = 0;
    char magic[16] = {};
    bool parsed = false;
    size_t headerLen = 0;
    if (nl) {
        headerLen = size_t(static_cast<const uint8_t*>(nl) - bytes.data()) + 1;
        std::string header(bytes.begin(), bytes.begin() + std::ptrdiff_t(headerLen));
        parsed = std::sscanf(header.c_str(), "%15s %d %d %d %d %d %d", magic, &f.originalWidth,
                             &f.originalHeight, &f.offsetX, &f.offsetY, &w, &h) == 7 &&
                 std::strcmp(magic, kMagic) == 0;
    }
    // The sides are checked before they are multiplied. The exact length test then rejects cut-off
    // or overlong files: a 3x2 frame needs the header plus 24 bytes.
    if (!parsed || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide ||
        bytes.size() != headerLen + size_t(w) * size_t(h) * 4) {
        error = path + ": not a frame cache file (rebuild it)";
        return false;
    }
    f.pixels = Image(w, h);
    std::memcpy(f.pixels.rgba.data(), bytes.data() + headerLen, f.pixels.rgba.size());
    out = std::move(f);
    return true;
}

}  // namespace assetbuild
