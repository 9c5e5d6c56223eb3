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

// Keeps the smallest rectangle holding every pixel that is not wholly transparent, grown by
// `border` transparent pixels on each side where the original has them: a picture drawn whole
// blends its edge pixels with their transparent neighbours, and the border keeps those in.
TrimmedFrame trimFrame(const Image& original, int border = 0);

// A standalone picture's trim description (engine/resources/PictureTrim.h): the frame's part
// where it leaves out at least a quarter of the picture's pixels, else the whole picture, which
// the game loads as it is.
std::string pictureTrimLine(const TrimmedFrame& frame);

bool writeFrameFile(const std::string& path, const TrimmedFrame& frame, std::string& error);
bool readFrameFile(const std::string& path, TrimmedFrame& out, std::string& error);

}  // namespace assetbuild
