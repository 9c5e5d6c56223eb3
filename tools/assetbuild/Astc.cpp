/*
 * Turns RGBA pictures into ASTC textures and back with the astcenc library, and finds the largest
 * block size that still looks good enough. Choosing and trying a size both premultiply the
 * picture, then compress it, decompress the result and compare the two by PSNR, so quality is
 * judged on the premultiplied pixels. The plain compress and decompress functions take pixels as
 * they are and leave premultiplying to the caller. Failures come back as a return value with the
 * reason in `error`.
 */
#include "tools/assetbuild/Astc.h"

#include <astcenc.h>

#include <cmath>
#include <limits>
#include <memory>
#include <thread>

namespace assetbuild {

namespace {

struct ContextFree {
    void operator()(astcenc_context* c) const { astcenc_context_free(c); }
};
using Context = std::unique_ptr<astcenc_context, ContextFree>;

const astcenc_swizzle kRgba{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};

unsigned threadCount() {
    // `hardware_concurrency` may return 0 when the count is unknown, and at least one worker is
    // needed.
    return std::max(1u, std::thread::hardware_concurrency());
}

// Returns null and fills `error` on failure. `threads` must cover each thread index later used
// with the context.
Context makeContext(Footprint f, unsigned flags, unsigned threads, std::string& error) {
    astcenc_config config{};
    astcenc_error err = astcenc_config_init(ASTCENC_PRF_LDR, unsigned(f.w), unsigned(f.h), 1,
                                            ASTCENC_PRE_MEDIUM, flags, &config);
    astcenc_context* ctx = nullptr;
    if (err == ASTCENC_SUCCESS)
        err = astcenc_context_alloc(&config, threads, &ctx);
    if (err != ASTCENC_SUCCESS) {
        error = std::string("ASTC ") + std::to_string(f.w) + "x" + std::to_string(f.h) + ": " +
                astcenc_get_error_string(err);
        return nullptr;
    }
    return Context(ctx);
}

// The image keeps pointers to `slice` and to the pixels, so both must outlive it. The const is
// cast away because one type serves both directions: compression reads the pixels, decompression
// writes them.
astcenc_image view(const Image& img, void** slice) {
    *slice = const_cast<uint8_t*>(img.rgba.data());
    return astcenc_image{unsigned(img.width), unsigned(img.height), 1, ASTCENC_TYPE_U8, slice};
}

uint8_t premultiply(uint8_t c, uint8_t a) {
    // Adding 127 rounds to nearest: 3 at alpha 128 is 384 / 255, about 1.5, and gives 511 / 255 =
    // 2 where plain division gives 1.
    return uint8_t((unsigned(c) * a + 127) / 255);
}

}  // namespace

const std::vector<Footprint>& astcFootprints() {
    // Ordered from most pixels per block to fewest, 144 down to 16. An ASTC block is 16 bytes at
    // any size, so this is also smallest texture first, and `chooseAstc` relies on it.
    static const std::vector<Footprint> all = {{12, 12}, {10, 10}, {10, 8}, {8, 8}, {8, 6},
                                               {6, 6},   {6, 5},   {5, 5},  {5, 4}, {4, 4}};
    return all;
}

Image premultiplied(const Image& img) {
    Image out = img;
    for (size_t i = 0; i < out.rgba.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            out.rgba[i + c] = premultiply(out.rgba[i + c], out.rgba[i + 3]);
    return out;
}

bool compressAstc(const Image& pixels, Footprint f, engine::AstcImage& out, std::string& error) {
    unsigned threads = threadCount();
    Context ctx = makeContext(f, 0, threads, error);
    if (!ctx)
        return false;
    engine::AstcImage tex;
    tex.width = pixels.width;
    tex.height = pixels.height;
    tex.blockW = f.w;
    tex.blockH = f.h;
    // Sized before the workers start, since they all write into this buffer.
    tex.blocks.resize(tex.expectedBytes());
    void* slice = nullptr;
    astcenc_image image = view(pixels, &slice);
    // One slot per thread, so results need no lock.
    std::vector<astcenc_error> results(threads, ASTCENC_SUCCESS);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            // All threads make the same call on one context, each with its own index, and the
            // library divides the blocks among them.
            results[t] = astcenc_compress_image(ctx.get(), &image, &kRgba, tex.blocks.data(),
                                                tex.blocks.size(), t);
        });
    for (std::thread& w : workers)
        w.join();
    for (astcenc_error err : results)
        if (err != ASTCENC_SUCCESS) {
            error = std::string("ASTC compression: ") + astcenc_get_error_string(err);
            return false;
        }
    out = std::move(tex);
    return true;
}

bool decompressAstc(const engine::AstcImage& tex, Image& out, std::string& error) {
    Context ctx = makeContext({tex.blockW, tex.blockH}, ASTCENC_FLG_DECOMPRESS_ONLY, 1, error);
    if (!ctx)
        return false;
    Image img(tex.width, tex.height);
    void* slice = nullptr;
    astcenc_image image = view(img, &slice);
    astcenc_error err = astcenc_decompress_image(ctx.get(), tex.blocks.data(), tex.blocks.size(),
                                                 &image, &kRgba, 0);
    if (err != ASTCENC_SUCCESS) {
        error = std::string("ASTC decompression: ") + astcenc_get_error_string(err);
        return false;
    }
    out = std::move(img);
    return true;
}

// Averages over all four channels, alpha included. Pictures of different size, or empty ones, give
// 0; identical ones give infinity. If all bytes differ by 1, the mean square error is 1 and the
// result about 48.1 dB.
double psnr(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size() ||
        a.rgba.empty())
        return 0;
    double sum = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) {
        double d = double(a.rgba[i]) - double(b.rgba[i]);
        sum += d * d;
    }
    if (sum == 0)
        return std::numeric_limits<double>::infinity();
    double mse = sum / double(a.rgba.size());
    return 10 * std::log10(255.0 * 255.0 / mse);
}

namespace {

// Returns 1 when the quality reaches `kMinAstcPsnr`, 0 when it falls short and -1 on an error.
// `out` is filled for 0 as well, which `chooseAstc` depends on, and left alone for -1.
int measuredAstc(const Image& pixels, Footprint f, AstcChoice& out, std::string& error) {
    AstcChoice c;
    Image back;
    if (!compressAstc(pixels, f, c.texture, error) || !decompressAstc(c.texture, back, error))
        return -1;
    c.psnr = psnr(pixels, back);
    out = std::move(c);
    return out.psnr >= kMinAstcPsnr ? 1 : 0;
}

}  // namespace

int tryAstc(const Image& picture, Footprint f, AstcChoice& out, std::string& error) {
    return measuredAstc(premultiplied(picture), f, out, error);
}

bool chooseAstc(const Image& picture, AstcChoice& out, std::string& error) {
    Image pixels = premultiplied(picture);
    for (const Footprint& f : astcFootprints()) {
        int r = measuredAstc(pixels, f, out, error);
        // Stops at the first size that is good enough or at an error; 0 moves on to the next
        // smaller block.
        if (r != 0)
            return r > 0;
    }
    // No size reached the limit, so `out` holds the last one tried, 4x4, and that is accepted.
    return true;
}

// Accepts exactly the listed sizes, so "8x6" matches but "6x8" does not, and `out` is unchanged
// when nothing matches.
bool parseFootprint(const std::string& text, Footprint& out) {
    for (const Footprint& f : astcFootprints())
        if (text == std::to_string(f.w) + "x" + std::to_string(f.h)) {
            out = f;
            return true;
        }
    return false;
}

}  // namespace assetbuild
