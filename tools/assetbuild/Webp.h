#pragma once
// Pictures as lossy WebP for the web page, which downloads them before the title: the build
// takes, per picture, the lowest quality that still keeps the ASTC twins' 40 dB against the PNG,
// measured as the ASTC twins are (premultiplied, all four channels).
#include <string>
#include <vector>

#include "tools/assetbuild/Image.h"

namespace assetbuild {

struct WebpChoice {
    std::vector<uint8_t> file;
    int quality = 0;  // -1: lossless, no lossy quality kept 40 dB
    double psnr = 0;
};

bool encodeWebp(const Image& picture, int quality, std::vector<uint8_t>& out, std::string& error);
bool decodeWebp(const std::vector<uint8_t>& file, Image& out, std::string& error);

bool chooseWebp(const Image& picture, WebpChoice& out, std::string& error);

}  // namespace assetbuild
