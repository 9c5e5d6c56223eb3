#include "tools/assetbuild/Frame.h"

#include <cstdio>
#include <cstring>

#include "tools/assetbuild/Files.h"

namespace assetbuild {
namespace {

constexpr const char* kMagic = "MCFRAME1";
constexpr int kMaxSide = 8192;

}  // namespace

TrimmedFrame trimFrame(const Image& original) {
    IntRect r = opaqueBounds(original);
    TrimmedFrame f;
    f.originalWidth = original.width;
    f.originalHeight = original.height;
    f.offsetX = r.x;
    f.offsetY = r.y;
    f.pixels = crop(original, r);
    return f;
}

bool writeFrameFile(const std::string& path, const TrimmedFrame& frame, std::string& error) {
    char header[128];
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
