// mc_webp IN.png OUT.webp REPORT.txt NAME [FORM]
// The picture as the smallest WebP that keeps it at 40 dB or more (Webp.h); REPORT gets one line:
// the picture's NAME, the form and its quality or level, the PSNR, the PNG's bytes and the WebP's.
// FORM is the form an earlier search chose ("lossy:22"): it is encoded alone, and the search runs
// only if it no longer keeps 40 dB.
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

namespace {

bool chosen(const Image& picture, const WebpSettings* recorded, const char* name, WebpChoice& out,
            std::string& error) {
    if (recorded) {
        int r = tryWebp(picture, *recorded, out, error);
        if (r != 0)
            return r > 0;
        std::fprintf(stderr,
                     "mc_webp: %s no longer keeps 40 dB as %s; searching (make picture-forms "
                     "records the new choice)\n",
                     name, describe(*recorded).c_str());
    }
    return chooseWebp(picture, out, error);
}

}  // namespace

int main(int argc, char** argv) {
    WebpSettings recorded;
    if ((argc != 5 && argc != 6) || (argc == 6 && !parseWebpSettings(argv[5], recorded))) {
        std::fprintf(stderr, "usage: mc_webp IN.png OUT.webp REPORT.txt NAME [FORM]\n");
        return 2;
    }
    std::string error;
    Image picture;
    WebpChoice choice;
    if (!readPng(argv[1], picture, error) ||
        !chosen(picture, argc == 6 ? &recorded : nullptr, argv[4], choice, error) ||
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
