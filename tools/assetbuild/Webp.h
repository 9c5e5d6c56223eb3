#pragma once
// Pictures as WebP for the web page, which downloads them before the title: the build tries each
// of WebP's forms on every picture (lossy with the plain and the sharp colour conversion, each at
// the lowest quality that keeps the ASTC twins' 40 dB against the PNG; near-lossless; lossless)
// and keeps the smallest file, measured as the ASTC twins are (premultiplied, all four channels).
#include <string>
#include <vector>

#include "tools/assetbuild/Image.h"

namespace assetbuild {

struct WebpSettings {
    enum Kind { Lossy, LossySharp, NearLossless, Lossless } kind = Lossy;
    // Lossy: 0-100; near-lossless: the preprocessing's level, 0 (most loss) to 100 (none).
    int level = 0;
};

struct WebpChoice {
    std::vector<uint8_t> file;
    WebpSettings settings;
    double psnr = 0;
};

bool encodeWebp(const Image& picture, WebpSettings settings, std::vector<uint8_t>& out,
                std::string& error);
bool decodeWebp(const std::vector<uint8_t>& file, Image& out, std::string& error);

// The picture in one form, decoded again and measured: 1 if it keeps kMinAstcPsnr (out holds
// it), 0 if it does not, -1 if encoding or decoding failed (error says why).
int tryWebp(const Image& picture, WebpSettings settings, WebpChoice& out, std::string& error);

bool chooseWebp(const Image& picture, WebpChoice& out, std::string& error);
// "lossy:77", "lossy-sharp:63", "near-lossless:0", "lossless": the report's word for a choice.
std::string describe(WebpSettings settings);
// The report's word read back; false for anything describe() does not write.
bool parseWebpSettings(const std::string& text, WebpSettings& out);

}  // namespace assetbuild
