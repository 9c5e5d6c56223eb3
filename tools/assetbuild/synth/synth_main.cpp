// mc_synth RECIPE OUT.mp3|OUT.wav
#include <cstdio>
#include <string>

#include "tools/assetbuild/Files.h"
#include "tools/assetbuild/synth/AudioFile.h"
#include "tools/assetbuild/synth/Levels.h"

using namespace assetbuild;

// Every sound peaks below full scale; MP3 decoding can overshoot what was encoded.
constexpr double kCeilingDb = -1.1;
// How far under its kind's loudness a sound may stay because its peak would not allow more.
constexpr double kLoudnessSlack = 1;

// A sound whose peak stands far over its body cannot reach the loudness of the others.
bool loudEnough(const synth::Recipe& recipe, const synth::Audio& audio, std::string& error) {
    double target = synth::loudnessTarget(recipe.kind);
    double loudness = synth::integratedLoudness(audio);
    if (loudness >= target - kLoudnessSlack)
        return true;
    char text[200];
    std::snprintf(text, sizeof text,
                  "reaches only %.1f LUFS of its %.0f before its peak meets %.1f dBFS; soften its "
                  "sharpest attack or lengthen its body",
                  loudness, target, synth::kRenderPeakDb);
    error = text;
    return false;
}

int main(int argc, char** argv) {
    // --web: the web page's copy, at a lower bit rate where that loses nothing.
    bool web = argc == 4 && std::string(argv[3]) == "--web";
    if (argc != 3 && !web) {
        std::fprintf(stderr, "usage: mc_synth RECIPE OUT.mp3|OUT.wav [--web]\n");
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
        if (!loudEnough(recipe, audio, error))
            error = recipePath + ": " + error, ok = false;
        else if (endsWith(".wav"))
            bytes = synth::encodeWav(audio);
        else if (endsWith(".mp3"))
            ok = synth::encodeMp3UnderCeiling(
                audio, web ? synth::webBitrate(recipe.bitrate, audio.channels) : recipe.bitrate,
                kCeilingDb, bytes, error);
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
