#include "engine/resources/Png.h"

#include <spng.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/resources/FileHandle.h"

namespace engine {

namespace {

// Ancillary chunks (text, profiles) never need more than this; a file that claims more is broken
// or hostile, and libspng then fails with an out-of-memory error instead of allocating.
constexpr size_t kChunkLimit = 64u << 20;
constexpr size_t kChunkCacheLimit = 64u << 20;
// Signature, then the IHDR chunk: length, type, 13 bytes of data, checksum.
constexpr size_t kHeaderBytes = 8 + 4 + 4 + 13 + 4;

struct CtxFree {
    void operator()(spng_ctx* c) const { spng_ctx_free(c); }
};
using Ctx = std::unique_ptr<spng_ctx, CtxFree>;

std::string reason(int err) {
    switch (err) {
        case SPNG_IO_EOF:
        case SPNG_IO_ERROR:
            return "the file is truncated";
        case SPNG_ESIGNATURE:
            return "not a PNG file";
        case SPNG_EUSER_WIDTH:
        case SPNG_EUSER_HEIGHT:
            return "declared size is over the limit of " + std::to_string(kMaxPngSide) + "x" +
                   std::to_string(kMaxPngSide);
        case SPNG_EWIDTH:
        case SPNG_EHEIGHT:
            return "declared size is invalid";
        case SPNG_EMEM:
            return "a chunk is larger than allowed";
        default:
            return std::string("broken PNG (") + spng_strerror(err) + ")";
    }
}

// libspng reads the signature and the header in one go, so a short text file would look merely
// truncated; the signature is checked first to tell the two apart.
bool signatureOk(const uint8_t* data, size_t size, std::string& why) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size == 0) {
        why = "the file is empty";
        return false;
    }
    if (std::memcmp(data, kSignature, std::min(size, sizeof kSignature)) != 0) {
        why = "not a PNG file";
        return false;
    }
    if (size < kHeaderBytes) {
        why = "the file is truncated";
        return false;
    }
    return true;
}

bool sizeFrom(spng_ctx* ctx, PngSize& out, std::string& why) {
    spng_ihdr ihdr{};
    if (int err = spng_get_ihdr(ctx, &ihdr)) {
        why = reason(err);
        return false;
    }
    out.width = int(ihdr.width);
    out.height = int(ihdr.height);
    return true;
}

// A decoder over the bytes that has read the header; null, and why, if the header is bad.
Ctx openBuffer(const uint8_t* data, size_t size, PngSize& out, std::string& why) {
    if (!signatureOk(data, size, why))
        return nullptr;
    // Every chunk's CRC is still checked, which already catches a damaged file; the deflate
    // stream's own checksum adds nothing but time (about a tenth of the decode).
    Ctx ctx(spng_ctx_new(SPNG_CTX_IGNORE_ADLER32));
    if (!ctx) {
        why = "out of memory";
        return nullptr;
    }
    spng_set_image_limits(ctx.get(), kMaxPngSide, kMaxPngSide);
    spng_set_chunk_limits(ctx.get(), kChunkLimit, kChunkCacheLimit);
    if (int err = spng_set_png_buffer(ctx.get(), data, size)) {
        why = reason(err);
        return nullptr;
    }
    if (!sizeFrom(ctx.get(), out, why))
        return nullptr;
    return ctx;
}

}  // namespace

bool readFileBytes(const std::string& path, std::vector<uint8_t>& out, std::string& why) {
    FileHandle f = openFile(path, "rb", why);
    if (!f)
        return false;
    // One read of the known size: the big pictures are several megabytes each.
    if (std::fseek(f.get(), 0, SEEK_END) != 0) {
        why = "cannot seek";
        return false;
    }
    long size = std::ftell(f.get());
    std::rewind(f.get());
    if (size < 0) {
        why = "cannot tell its size";
        return false;
    }
    out.resize(size_t(size));
    if (std::fread(out.data(), 1, out.size(), f.get()) != out.size()) {
        why = "read error";
        return false;
    }
    return true;
}

bool readPngSize(const std::string& path, PngSize& out, std::string& why) {
    FileHandle f = openFile(path, "rb", why);
    if (!f)
        return false;
    uint8_t header[kHeaderBytes];
    size_t got = std::fread(header, 1, sizeof header, f.get());
    return readPngSize(header, got, out, why);
}

bool readPngSize(const uint8_t* data, size_t size, PngSize& out, std::string& why) {
    return bool(openBuffer(data, std::min(size, kHeaderBytes), out, why));
}

bool decodePng(const uint8_t* data, size_t size, Image& out, std::string& why) {
    PngSize sz;
    Ctx ctx = openBuffer(data, size, sz, why);
    if (!ctx)
        return false;
    size_t bytes = 0;
    if (int err = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &bytes)) {
        why = reason(err);
        return false;
    }
    Image img;
    img.width = sz.width;
    img.height = sz.height;
    img.rgba.resize(bytes);
    // tRNS turns palette and key-colour transparency into real alpha.
    if (int err = spng_decode_image(ctx.get(), img.rgba.data(), bytes, SPNG_FMT_RGBA8,
                                    SPNG_DECODE_TRNS)) {
        why = reason(err);
        return false;
    }
    out = std::move(img);
    return true;
}

bool decodePng(const std::string& path, Image& out, std::string& why) {
    std::vector<uint8_t> bytes;
    return readFileBytes(path, bytes, why) && decodePng(bytes.data(), bytes.size(), out, why);
}

bool encodePng(const Image& img, std::vector<uint8_t>& out, std::string& why, int level) {
    if (img.empty() || img.rgba.size() != size_t(img.width) * size_t(img.height) * 4) {
        why = "the picture is empty or its pixel buffer has the wrong size";
        return false;
    }
    Ctx ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) {
        why = "out of memory";
        return false;
    }
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, level);
    spng_ihdr ihdr{};
    ihdr.width = uint32_t(img.width);
    ihdr.height = uint32_t(img.height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    spng_set_ihdr(ctx.get(), &ihdr);
    if (int err = spng_encode_image(ctx.get(), img.rgba.data(), img.rgba.size(), SPNG_FMT_PNG,
                                    SPNG_ENCODE_FINALIZE)) {
        why = std::string("cannot encode (") + spng_strerror(err) + ")";
        return false;
    }
    size_t len = 0;
    int err = 0;
    void* buf = spng_get_png_buffer(ctx.get(), &len, &err);
    if (!buf) {
        why = std::string("cannot encode (") + spng_strerror(err) + ")";
        return false;
    }
    out.assign(static_cast<uint8_t*>(buf), static_cast<uint8_t*>(buf) + len);
    std::free(buf);
    return true;
}

bool writePng(const std::string& path, const Image& img, std::string& why, int level) {
    std::vector<uint8_t> bytes;
    if (!encodePng(img, bytes, why, level))
        return false;
    FileHandle f = openFile(path, "wb", why);
    if (!f)
        return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size() ||
        std::fflush(f.get()) != 0) {
        why = "write error";
        return false;
    }
    return true;
}

}  // namespace engine
