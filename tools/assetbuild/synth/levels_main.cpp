// mc_sound_levels FILE...: one table row per sound, as the loudness check sees it.
#include <cstdio>
#include <string>

#include "tools/assetbuild/synth/AudioFile.h"
#include "tools/assetbuild/synth/Levels.h"

using namespace assetbuild::synth;

// A file that can't be read costs only its own row: the rest are still measured, and the exit
// status ends as 1.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: mc_sound_levels FILE...\n");
        return 2;
    }
    std::printf("| sound | loudness LUFS | peak dBFS | silence before ms | silence after ms |\n");
    std::printf("|---|---|---|---|---|\n");
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        std::string path = argv[i], error;
        Audio audio;
        if (!readSound(path, audio, error)) {
            // Errors go to stderr, so a redirected table holds nothing but rows.
            std::fprintf(stderr, "mc_sound_levels: %s\n", error.c_str());
            status = 1;
            continue;
        }
        Levels l = measureLevels(audio);
        // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
        // path; "a/pop.mp3" becomes "pop.mp3".
        std::string name = path.substr(path.find_last_of('/') + 1);
        std::printf("| %s | %.1f | %.1f | %.0f | %.0f |\n", name.c_str(), l.loudness, l.peakDb,
                    l.leadSeconds * 1000, l.tailSeconds * 1000);
    }
    return status;
}
