// mc_webp IN.png OUT.webp REPORT.txt NAME
// The picture as the smallest WebP that keeps it at 40 dB or more (Webp.h); REPORT gets one line:
// the picture's NAME, the form and its quality or level, the PSNR, the PNG's bytes and the WebP's.
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/assetbuild/Astc.h"
#include "tools/assetbuild/Files.h"
#include "tools/assetbuild/Png.h"
#include "tools/assetbuild/Webp.h"

using namespace assetbuild;

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: mc_webp IN.png OUT.webp REPORT.txt NAME\n");
        return 2;
    }
    std::string error;
    Image picture;
    WebpChoice choice;
    if (!readPng(argv[1], picture, error) || !chooseWebp(picture, choice, error) ||
        !writeFile(argv[2], choice.file.data(), choice.file.size(), error)) {
        std::fprintf(stderr, "mc_webp: %s\n", error.c_str());
        return 1;
    }
    struct stat st {};
    ::stat(argv[1], &st);
    char line[512];
    std::snprintf(line, sizeof line, "%s %s %s %lld %zu\n", argv[4],
                  describe(choice.settings).c_str(),
                  std::isinf(choice.psnr) ? "inf" : std::to_string(choice.psnr).c_str(),
                  (long long)st.st_size, choice.file.size());
    if (!writeFile(argv[3], line, std::strlen(line), error)) {
        std::fprintf(stderr, "mc_webp: %s\n", error.c_str());
        return 1;
    }
    if (choice.psnr < kMinAstcPsnr) {
        std::fprintf(stderr, "mc_webp: %s keeps only %.2f dB even lossless\n", argv[1],
                     choice.psnr);
        return 1;
    }
    return 0;
}
