#pragma once
#include <string>

#include "tools/assetbuild/Image.h"

namespace assetbuild {

// Renders an SVG at its own width and height (px, rounded to whole pixels) into straight RGBA.
// An SVG without a usable size, or one librsvg cannot read, fails with a message.
bool rasterizeSvg(const std::string& path, Image& out, std::string& error);

// Cairo's premultiplied native-endian ARGB32 rows to straight RGBA8.
void unpremultiplyArgb32(const unsigned char* data, int stride, Image& out);

}  // namespace assetbuild
