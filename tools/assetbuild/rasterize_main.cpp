// mc_rasterize picture IN.svg OUT.png [OUT.trim]   a picture at its own size, and its trim
//                                                 description (Frame.h)
// mc_rasterize frame IN.svg OUT.frame   a trimmed frame for the atlas packer
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/assetbuild/Files.h"
#include "tools/assetbuild/Frame.h"
#include "tools/assetbuild/Png.h"
#include "tools/assetbuild/Svg.h"

using namespace assetbuild;

namespace {
constexpr int kPictureTrimBorder = 2;
}

int main(int argc, char** argv) {
    bool picture = argc >= 2 && std::strcmp(argv[1], "picture") == 0;
    if (!(argc == 4 || (picture && argc == 5)) ||
        (!picture && std::strcmp(argv[1], "frame") != 0)) {
        std::fprintf(stderr, "usage: mc_rasterize picture|frame IN.svg OUT [OUT.trim]\n");
        return 2;
    }
    std::string error;
    Image img;
    bool ok = rasterizeSvg(argv[2], img, error);
    if (ok && picture) {
        ok = writePng(argv[3], img, error);
        if (ok && argc == 5) {
            // Two transparent pixels on each side: bilinear filtering reaches one pixel out, at
            // any scale, and one more keeps clear of rounding.
            std::string line = pictureTrimLine(trimFrame(img, kPictureTrimBorder));
            ok = writeFile(argv[4], line.data(), line.size(), error);
        }
    } else if (ok)
        ok = writeFrameFile(argv[3], trimFrame(img), error);
    if (!ok) {
        std::fprintf(stderr, "mc_rasterize: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
