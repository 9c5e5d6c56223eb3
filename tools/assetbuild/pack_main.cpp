// mc_pack_atlas TEXTURE_NAME OUT.png OUT.plist FRAME_FILE...
// Each FRAME_FILE is <cache>/<frame>.frame and becomes the frame "<frame>.png".
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/assetbuild/Atlas.h"
#include "tools/assetbuild/Files.h"
#include "tools/assetbuild/Png.h"

using namespace assetbuild;

// All frames are read before anything is built, so an unreadable one ends the run with no output
// touched.
int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: mc_pack_atlas TEXTURE_NAME OUT.png OUT.plist FRAME_FILE...\n");
        return 2;
    }
    std::string error;
    std::vector<NamedFrame> frames;
    for (int i = 4; i < argc; ++i) {
        NamedFrame nf;
        // Only the last extension is replaced: "a.b.frame" becomes "a.b.png".
        nf.name = std::filesystem::path(argv[i]).stem().string() + ".png";
        if (!readFrameFile(argv[i], nf.frame, error)) {
            std::fprintf(stderr, "mc_pack_atlas: %s\n", error.c_str());
            return 1;
        }
        frames.push_back(std::move(nf));
    }
    Atlas atlas;
    // Each step runs only if the one before succeeded, and all share error, so the message is that
    // of the first failure. The description comes last: it is written only once its texture is on
    // disk.
    bool ok = buildAtlas(argv[1], std::move(frames), atlas, error) &&
              writePng(argv[2], atlas.texture, error) &&
              writeFile(argv[3], atlas.description.data(), atlas.description.size(), error);
    if (!ok) {
        std::fprintf(stderr, "mc_pack_atlas: FAILED: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
