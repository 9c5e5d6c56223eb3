// mc_astc IN.png OUT.astcz REPORT.txt NAME
// The picture as an ASTC texture at the largest block footprint that keeps it at 40 dB or more;
// REPORT gets one line: the picture's NAME, the footprint, the PSNR and the texture's bytes.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/assetbuild/Astc.h"
#include "tools/assetbuild/Files.h"
#include "tools/assetbuild/Png.h"

using namespace assetbuild;

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: mc_astc IN.png OUT.astcz REPORT.txt NAME\n");
        return 2;
    }
    std::string error;
    Image picture;
    AstcChoice choice;
    std::vector<uint8_t> file;
    if (!readPng(argv[1], picture, error) || !chooseAstc(picture, choice, error) ||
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
