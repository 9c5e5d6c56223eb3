/*
 * Converts between PNG files and RGBA8 images through libspng, with all file access going through
 * readFile and writeFile. Each direction works on a complete PNG in memory and stops at the first
 * libspng error code, which fail turns into a message.
 */
#include "tools/assetbuild/Png.h"

#include <spng.h>

#include <cstdlib>
#include <memory>

#include "tools/assetbuild/Files.h"

namespace assetbuild {
namespace {

struct CtxFree {
    void operator()(spng_ctx* c) const { spng_ctx_free(c); }
};
using Ctx = std::unique_ptr<spng_ctx, CtxFree>;

// Returns false so that a caller can report and leave in one statement.
bool fail(std::string& error, const std::string& path, const char* what, int code) {
    error = path + ": " + what + ": " + spng_strerror(code);
    return false;
}

}  // namespace

bool readPng(const std::string& path, Image& out, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes, error))
        return false;
    // The context reads straight from bytes, which is declared earlier and therefore destroyed
    // after it.
    Ctx ctx(spng_ctx_new(0));
    int rc = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());
    spng_ihdr ihdr{};
    if (rc == 0)
        rc = spng_get_ihdr(ctx.get(), &ihdr);
    if (rc != 0)
        return fail(error, path, "not a PNG", rc);
    size_t size = 0;
    rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size);
    if (rc != 0)
        return fail(error, path, "cannot size", rc);
    Image img(int(ihdr.width), int(ihdr.height));
    // Palette, grey and RGB pictures are all expanded to four bytes per pixel, matching the Image
    // buffer; the TRNS flag turns a transparency chunk into alpha instead of ignoring it.
    rc = spng_decode_image(ctx.get(), img.rgba.data(), img.rgba.size(), SPNG_FMT_RGBA8,
                           SPNG_DECODE_TRNS);
    if (rc != 0)
        return fail(error, path, "cannot decode", rc);
    out = std::move(img);
    return true;
}

bool writePng(const std::string& path, const Image& img, std::string& error) {
    Ctx ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    // Without this option there would be no internal buffer to fetch after encoding.
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, 6);
    spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_ALL);
    spng_ihdr ihdr{};
    ihdr.width = uint32_t(img.width);
    ihdr.height = uint32_t(img.height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    int rc = spng_set_ihdr(ctx.get(), &ihdr);
    // SPNG_FMT_PNG means the pixels already have the layout given in the header above, and
    // FINALIZE writes the closing chunk.
    if (rc == 0)
        rc = spng_encode_image(ctx.get(), img.rgba.data(), img.rgba.size(), SPNG_FMT_PNG,
                               SPNG_ENCODE_FINALIZE);
    if (rc != 0)
        return fail(error, path, "cannot encode", rc);
    size_t size = 0;
    // Ownership of the buffer passes to this function, so it is freed whether or not the write
    // succeeds.
    void* buffer = spng_get_png_buffer(ctx.get(), &size, &rc);
    if (!buffer)
        return fail(error, path, "cannot encode", rc);
    bool ok = writeFile(path, buffer, size, error);
    std::free(buffer);
    return ok;
}

}  // namespace assetbuild
