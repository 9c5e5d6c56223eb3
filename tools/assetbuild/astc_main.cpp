// mc_astc IN.png OUT.astcz REPORT.txt NAME [FOOTPRINT]
// The picture as an ASTC texture at the largest block footprint that keeps it at 40 dB or more;
// REPORT gets one line: the picture's NAME, the footprint, the PSNR and the texture's bytes.
// FOOTPRINT is the one an earlier search chose ("10x8"): it is compressed alone, and the search
// runs only if it no longer keeps 40 dB.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/assetbuild/Astc.h"
#include "tools/assetbuild/Files.h"
#include "tools/assetbuild/Png.h"

using namespace assetbuild;

namespace {

bool chosen(const Image& picture, const Footprint* recorded, const char* name, AstcChoice& out,
            std::string& error) {
    if (recorded) {
        int r = tryAstc(picture, *recorded, out, error);
        if (r != 0)
            return r > 0;
        std::fprintf(stderr,
                     "mc_astc: %s no longer keeps 40 dB at %dx%d; searching (make picture-forms "
                     "records the new choice)\n",
                     name, recorded->w, recorded->h);
    }
    return chooseAstc(picture, out, error);
}

}  // namespace

int main(int argc, char** argv) {
    Footprint recorded{};
    if ((argc != 5 && argc != 6) || (argc == 6 && !parseFootprint(argv[5], recorded))) {
        std::fprintf(stderr, "usage: mc_astc IN.png OUT.astcz REPORT.txt NAME [FOOTPRINT]\n");
        return 2;
    }
    std::string error;
    Image picture;
    AstcChoice choice;
    std::vector<uint8_t> file;
    if (!readPng(argv[1], picture, error) ||
        !chosen(picture, argc == 6 ? &recorded : nullptr, argv[4], choice, error) ||
        !engine::encodeAstcFile(choice.texture, file, error) ||
        !writeFile(argv[2], file.data(), file.size(), error)) {
        std::fprintf(stderr, "mc_astc: %s\n", error.c_str());
        return 1;
    }
    char line[512];
    std::snprintf(line, sizeof line, "%s %dx%d %s %zu %zu\n", argv[4], choice.texture.blockW,
                  choice.texture.blockH,
                  std::isinf(choice.psnr) ? "inf" : std::to_string(choice.psnr).c_str(),
                  choice.texture.blocks.size(), file.size());
    if (!writeFile(argv[3], line, std::strlen(line), error)) {
        std::fprintf(stderr, "mc_astc: %s\n", error.c_str());
        return 1;
    }
    if (choice.psnr < kMinAstcPsnr) {
        std::fprintf(stderr, "mc_astc: %s keeps only %.2f dB even at 4x4\n", argv[1], choice.psnr);
        return 1;
    }
    return 0;
}
