// mc_rasterize picture IN.svg OUT.png   a picture at its own size
// mc_rasterize frame IN.svg OUT.frame   a trimmed frame for the atlas packer
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/assetbuild/Frame.h"
#include "tools/assetbuild/Png.h"
#include "tools/assetbuild/Svg.h"

using namespace assetbuild;

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[1], "picture") != 0 && std::strcmp(argv[1], "frame") != 0)) {
        std::fprintf(stderr, "usage: mc_rasterize picture|frame IN.svg OUT\n");
        return 2;
    }
    std::string error;
    Image img;
    bool ok = rasterizeSvg(argv[2], img, error);
    if (ok && argv[1][0] == 'p')
        ok = writePng(argv[3], img, error);
    else if (ok)
        ok = writeFrameFile(argv[3], trimFrame(img), error);
    if (!ok) {
        std::fprintf(stderr, "mc_rasterize: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
