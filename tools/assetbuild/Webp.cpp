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

// quality < 0: lossless.
bool encodeWebp(const Image& picture, int quality, std::vector<uint8_t>& out, std::string& error) {
    WebPConfig config;
    if (!WebPConfigInit(&config)) {
        error = "WebP: the library does not match its headers";
        return false;
    }
    config.lossless = quality < 0;
    config.quality = quality < 0 ? 100.f : float(quality);
    config.method = 5;
    // Tuned for the measure, not the eye: noise shaping spends bits where PSNR does not look.
    config.sns_strength = 0;
    config.alpha_quality = 80;
    config.alpha_filtering = 2;
    // The colour under transparent pixels never shows: the encoder may flatten it.
    config.exact = 0;
    Encoded e;
    e.pic.use_argb = config.lossless;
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

// Quality rises with the measure, near enough: a binary search over 0 to 100 finds the lowest
// quality that keeps it, and the file of that quality is measured again to be sure.
bool chooseWebp(const Image& picture, WebpChoice& out, std::string& error) {
    int lo = 0, hi = 100;
    WebpChoice best;
    best.quality = -2;
    while (lo <= hi) {
        int q = (lo + hi) / 2;
        WebpChoice c;
        c.quality = q;
        if (!encodeWebp(picture, q, c.file, error))
            return false;
        c.psnr = measured(picture, c.file, error);
        if (c.psnr < 0)
            return false;
        if (c.psnr >= kMinAstcPsnr) {
            best = std::move(c);
            hi = q - 1;
        } else {
            lo = q + 1;
        }
    }
    // Flat art with many sharp edges (the atlases) may come out smaller without loss.
    WebpChoice exact;
    exact.quality = -1;
    if (!encodeWebp(picture, -1, exact.file, error))
        return false;
    if (best.quality == -2 || exact.file.size() < best.file.size()) {
        exact.psnr = measured(picture, exact.file, error);
        best = std::move(exact);
    }
    out = std::move(best);
    return out.psnr >= 0;
}

}  // namespace assetbuild
