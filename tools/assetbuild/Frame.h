#pragma once
// A frame between rasterising and packing: its trimmed pixels and where they sat in the original
// picture. The cache file is raw (a one-line text header and the RGBA rows) because it is written
// and read once per build and never shipped; compressing it would only cost time.
#include <string>

#include "tools/assetbuild/Image.h"

namespace assetbuild {

struct TrimmedFrame {
    int originalWidth = 0, originalHeight = 0;
    int offsetX = 0, offsetY = 0;  // stored part's top-left inside the original
    Image pixels;
};

TrimmedFrame trimFrame(const Image& original);

bool writeFrameFile(const std::string& path, const TrimmedFrame& frame, std::string& error);
bool readFrameFile(const std::string& path, TrimmedFrame& out, std::string& error);

}  // namespace assetbuild
