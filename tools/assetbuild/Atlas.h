#pragma once
// One frame atlas: the packed texture and its XML property list description (texture, width,
// height, and per frame x, y, w, h, originalWidth, originalHeight, offsetX, offsetY).
#include <string>
#include <vector>

#include "tools/assetbuild/Frame.h"
#include "tools/assetbuild/Packer.h"

namespace assetbuild {

struct NamedFrame {
    std::string name;  // the game's frame name, "tuzi_yanjing.png"
    TrimmedFrame frame;
};

struct Atlas {
    Image texture;
    std::string description;  // the .plist text
};

// Frames are sorted by name first, so the order they arrive in does not matter. Fails on a
// repeated name or when the frames do not fit in maxSide x maxSide.
bool buildAtlas(const std::string& textureName, std::vector<NamedFrame> frames, Atlas& out,
                std::string& error, int maxSide = 4096);

}  // namespace assetbuild
