// mc_synth RECIPE OUT.mp3|OUT.wav
#include <cstdio>
#include <string>

#include "tools/assetbuild/Files.h"
#include "tools/assetbuild/synth/AudioFile.h"

using namespace assetbuild;

// Every sound peaks below full scale; MP3 decoding can overshoot what was encoded.
constexpr double kCeilingDb = -1.1;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mc_synth RECIPE OUT.mp3|OUT.wav\n");
        return 2;
    }
    std::string recipePath = argv[1], outPath = argv[2];
    auto endsWith = [&](const char* ext) {
        return outPath.size() > 4 && outPath.compare(outPath.size() - 4, 4, ext) == 0;
    };
    std::string error;
    std::vector<uint8_t> text, bytes;
    synth::Recipe recipe;
    bool ok = readFile(recipePath, text, error);
    if (ok && !synth::parseRecipe(std::string(text.begin(), text.end()), recipe, error))
        error = recipePath + ": " + error, ok = false;
    if (ok) {
        synth::Audio audio = synth::render(recipe);
        if (endsWith(".wav"))
            bytes = synth::encodeWav(audio);
        else if (endsWith(".mp3"))
            ok = synth::encodeMp3UnderCeiling(audio, recipe.bitrate, kCeilingDb, bytes, error);
        else
            error = outPath + ": the name must end in .mp3 or .wav", ok = false;
    }
    if (ok)
        ok = writeFile(outPath, bytes.data(), bytes.size(), error);
    if (!ok) {
        std::fprintf(stderr, "mc_synth: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
