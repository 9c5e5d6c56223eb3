#pragma once
// Places frames in one texture. Deterministic: items are taken tallest first, ties by name, and
// the same list always gives the same rectangles and texture size.
#include <string>
#include <vector>

#include "tools/assetbuild/Image.h"

namespace assetbuild {

struct PackItem {
    std::string name;
    int width = 0, height = 0;
};

struct PackResult {
    bool ok = false;
    int width = 0, height = 0;   // power-of-two texture size
    std::vector<IntRect> rects;  // one per item, in the order given
    std::string error;
};

// Bottom-left skyline packing, tried at every power-of-two width; the smallest texture wins
// (then the squarer one). `padding` transparent pixels separate neighbours so that filtering at
// a frame's edge never reads the next frame.
PackResult packAtlas(const std::vector<PackItem>& items, int padding = 2, int maxSide = 4096);

}  // namespace assetbuild
