/*
 * Recognises WebP bytes, reads their dimensions and decodes them to RGBA. The path overload loads
 * the file and hands its bytes to the byte decoder, which goes through the size check first.
 * Without MC_HAS_WEBP the same functions exist and fail with a reason.
 */
#include "engine/resources/WebpFile.h"

#include <cstring>
#include <vector>

#include "engine/resources/Png.h"

#if MC_HAS_WEBP
#include <webp/decode.h>
#endif

namespace engine {

bool isWebp(const uint8_t* data, size_t size) {
    return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0;
}

#if MC_HAS_WEBP

bool readWebpSize(const uint8_t* data, size_t size, int& width, int& height, std::string& why) {
    if (!isWebp(data, size) || !WebPGetInfo(data, size, &width, &height)) {
        why = "not a WebP picture";
        return false;
    }
    // Known from the header alone, so decodeWebp refuses an oversized picture before allocating
    // for it; a side of exactly kMaxPngSide passes.
    if (width > kMaxPngSide || height > kMaxPngSide) {
        why = "the picture is larger than " + std::to_string(kMaxPngSide) + " pixels a side";
        return false;
    }
    return true;
}

bool decodeWebp(const uint8_t* data, size_t size, Image& out, std::string& why) {
    int w = 0, h = 0;
    if (!readWebpSize(data, size, w, h, why))
        return false;
    Image img;
    img.width = w;
    img.height = h;
    // Four bytes a pixel, rows packed: 100 by 50 takes 20000 bytes, with a stride of 400.
    img.rgba.resize(size_t(w) * size_t(h) * 4);
    if (!WebPDecodeRGBAInto(data, size, img.rgba.data(), img.rgba.size(), w * 4)) {
        why = "the WebP data is damaged";
        return false;
    }
    // Assigned only after a full decode, so a failure leaves the caller's image untouched.
    out = std::move(img);
    return true;
}

#else

bool readWebpSize(const uint8_t*, size_t, int&, int&, std::string& why) {
    why = "a WebP picture, which this build does not read";
    return false;
}

bool decodeWebp(const uint8_t* data, size_t size, Image&, std::string& why) {
    int w, h;
    return readWebpSize(data, size, w, h, why);
}

#endif

bool decodeWebp(const std::string& path, Image& out, std::string& why) {
    std::vector<uint8_t> bytes;
    return readFileBytes(path, bytes, why) && decodeWebp(bytes.data(), bytes.size(), out, why);
}

}  // namespace engine
