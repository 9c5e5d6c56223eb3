#include "tools/assetbuild/Webp.h"

#include <webp/decode.h>
#include <webp/encode.h>

#include <cmath>
#include <memory>

#include "tools/assetbuild/Astc.h"

namespace assetbuild {

namespace {

struct Encoded {
    WebPPicture pic;
    WebPMemoryWriter writer;
    Encoded() {
        WebPPictureInit(&pic);
        WebPMemoryWriterInit(&writer);
    }
    ~Encoded() {
        WebPPictureFree(&pic);
        WebPMemoryWriterClear(&writer);
    }
};

double measured(const Image& picture, const std::vector<uint8_t>& file, std::string& error) {
    Image back;
    if (!decodeWebp(file, back, error))
        return -1;
    return psnr(premultiplied(picture), premultiplied(back));
}

}  // namespace

bool encodeWebp(const Image& picture, WebpSettings settings, std::vector<uint8_t>& out,
                std::string& error) {
    WebPConfig config;
    if (!WebPConfigInit(&config)) {
        error = "WebP: the library does not match its headers";
        return false;
    }
    bool lossy = settings.kind == WebpSettings::Lossy || settings.kind == WebpSettings::LossySharp;
    config.lossless = !lossy;
    config.quality = lossy ? float(settings.level) : 100.f;
    // The lossless forms are tried once each, so they may take the slowest, smallest search.
    config.method = lossy ? 5 : 6;
    if (settings.kind == WebpSettings::NearLossless)
        config.near_lossless = settings.level;
    config.use_sharp_yuv = settings.kind == WebpSettings::LossySharp;
    // Tuned for the measure, not the eye: noise shaping spends bits where PSNR does not look.
    config.sns_strength = 0;
    config.alpha_quality = 80;
    config.alpha_filtering = 2;
    // The colour under transparent pixels never shows: the encoder may flatten it.
    config.exact = 0;
    Encoded e;
    // Imported as RGB, the picture is converted to YUV at once, the plain way; the sharp
    // conversion happens in the encoder and needs the RGB.
    e.pic.use_argb = settings.kind != WebpSettings::Lossy;
    e.pic.width = picture.width;
    e.pic.height = picture.height;
    e.pic.writer = WebPMemoryWrite;
    e.pic.custom_ptr = &e.writer;
    if (!WebPPictureImportRGBA(&e.pic, picture.rgba.data(), picture.width * 4) ||
        !WebPEncode(&config, &e.pic)) {
        error = "WebP: cannot encode (error " + std::to_string(int(e.pic.error_code)) + ")";
        return false;
    }
    out.assign(e.writer.mem, e.writer.mem + e.writer.size);
    return true;
}

bool decodeWebp(const std::vector<uint8_t>& file, Image& out, std::string& error) {
    int w = 0, h = 0;
    if (!WebPGetInfo(file.data(), file.size(), &w, &h)) {
        error = "WebP: not a picture";
        return false;
    }
    Image img(w, h);
    if (!WebPDecodeRGBAInto(file.data(), file.size(), img.rgba.data(), img.rgba.size(), w * 4)) {
        error = "WebP: cannot decode";
        return false;
    }
    out = std::move(img);
    return true;
}

std::string describe(WebpSettings settings) {
    switch (settings.kind) {
        case WebpSettings::Lossy:
            return "lossy:" + std::to_string(settings.level);
        case WebpSettings::LossySharp:
            return "lossy-sharp:" + std::to_string(settings.level);
        case WebpSettings::NearLossless:
            return "near-lossless:" + std::to_string(settings.level);
        case WebpSettings::Lossless:
            break;
    }
    return "lossless";
}

bool parseWebpSettings(const std::string& text, WebpSettings& out) {
    // Few enough to try them all: whatever describe() writes reads back, and nothing else.
    for (auto kind : {WebpSettings::Lossy, WebpSettings::LossySharp, WebpSettings::NearLossless,
                      WebpSettings::Lossless})
        for (int level = 0; level <= 100; ++level)
            if (describe({kind, level}) == text) {
                out = {kind, kind == WebpSettings::Lossless ? 0 : level};
                return true;
            }
    return false;
}

int tryWebp(const Image& picture, WebpSettings settings, WebpChoice& out, std::string& error) {
    WebpChoice c;
    c.settings = settings;
    if (!encodeWebp(picture, settings, c.file, error))
        return -1;
    c.psnr = measured(picture, c.file, error);
    if (c.psnr < 0)
        return -1;
    if (c.psnr < kMinAstcPsnr)
        return 0;
    out = std::move(c);
    return 1;
}

namespace {

void keepSmaller(WebpChoice& best, WebpChoice&& c) {
    if (best.file.empty() || c.file.size() < best.file.size())
        best = std::move(c);
}

// Quality rises with the measure, near enough: a binary search over 0 to 100 finds the lowest
// quality that keeps it, and the file of that quality is measured again to be sure.
bool lowestLossy(const Image& picture, WebpSettings::Kind kind, WebpChoice& best,
                 std::string& error) {
    int lo = 0, hi = 100;
    WebpChoice kept;
    while (lo <= hi) {
        int q = (lo + hi) / 2;
        int r = tryWebp(picture, {kind, q}, kept, error);
        if (r < 0)
            return false;
        if (r > 0)
            hi = q - 1;
        else
            lo = q + 1;
    }
    if (!kept.file.empty())
        keepSmaller(best, std::move(kept));
    return true;
}

}  // namespace

// Lossy WebP halves the colour's resolution, which costs flat art with outlined edges (the
// atlases) a high quality; near-lossless keeps every pixel's colour within a step or two.
bool chooseWebp(const Image& picture, WebpChoice& out, std::string& error) {
    WebpChoice best;
    if (!lowestLossy(picture, WebpSettings::Lossy, best, error) ||
        !lowestLossy(picture, WebpSettings::LossySharp, best, error))
        return false;
    // The more the preprocessing may change, the smaller the file: the first level that keeps
    // the measure is the one to weigh.
    for (int level = 0; level <= 80; level += 20) {
        WebpChoice c;
        int r = tryWebp(picture, {WebpSettings::NearLossless, level}, c, error);
        if (r < 0)
            return false;
        if (r > 0) {
            keepSmaller(best, std::move(c));
            break;
        }
    }
    WebpChoice exact;
    if (tryWebp(picture, {WebpSettings::Lossless, 0}, exact, error) < 0)
        return false;
    if (!exact.file.empty())
        keepSmaller(best, std::move(exact));
    if (best.file.empty()) {
        // Not even lossless keeps it (no WebP holds this picture): the caller says so.
        if (!encodeWebp(picture, {WebpSettings::Lossless, 0}, best.file, error))
            return false;
        best.settings = {WebpSettings::Lossless, 0};
        best.psnr = measured(picture, best.file, error);
    }
    out = std::move(best);
    return out.psnr >= 0;
}

}  // namespace assetbuild
