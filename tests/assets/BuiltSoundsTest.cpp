// The sounds in the built resource root, each measured as the game will play it (MP3 without
// its encoder delay), against its kind's loudness and the limits every sound keeps.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TreePaths.h"
#include "tools/assetbuild/Files.h"
#include "tools/assetbuild/synth/AudioFile.h"
#include "tools/assetbuild/synth/Levels.h"
#include "tools/assetbuild/synth/Recipe.h"

namespace fs = std::filesystem;
using namespace assetbuild::synth;

namespace {

struct Built {
    std::string name;
    Recipe recipe;
    Levels levels;
};

// The device's sounds, or with `web` the web page's copies of the music.
std::vector<Built> builtSounds(bool web = false) {
    std::vector<fs::path> recipes;
    for (const auto& e : fs::directory_iterator(fs::path(tree::kSourceDir) / "assets/sounds"))
        if (e.path().extension() == ".synth")
            recipes.push_back(e.path());
    std::sort(recipes.begin(), recipes.end());
    std::vector<Built> out;
    for (const fs::path& p : recipes) {
        Built b;
        b.name = p.stem().string();
        std::vector<uint8_t> text;
        std::string error;
        Audio audio;
        EXPECT_TRUE(assetbuild::readFile(p.string(), text, error) &&
                    parseRecipe(std::string(text.begin(), text.end()), b.recipe, error))
            << error;
        if (web && b.recipe.kind != SoundKind::Music)
            continue;
        std::string root = web ? tree::kWebForms : tree::kResourceRoot;
        EXPECT_TRUE(readSound(root + "/music/" + b.name, audio, error)) << error;
        b.levels = measureLevels(audio);
        out.push_back(std::move(b));
    }
    return out;
}

TEST(BuiltSounds, KeepTheirKindsLoudnessAPeakUnderFullScaleAndNoSilentEnds) {
    std::vector<Built> sounds = builtSounds(), web = builtSounds(true);
    ASSERT_GE(sounds.size(), 20u);
    ASSERT_EQ(web.size(), 4u) << "the four tracks' web copies";
    sounds.insert(sounds.end(), web.begin(), web.end());
    for (const Built& s : sounds) {
        SCOPED_TRACE(s.name);
        EXPECT_NEAR(s.levels.loudness, loudnessTarget(s.recipe.kind), 2.0);
        EXPECT_LT(s.levels.peakDb, -1.0);
        EXPECT_EQ(s.levels.clipped, 0u);
        if (s.recipe.loop)
            continue;
        EXPECT_LE(s.levels.leadSeconds, 0.005) << "a tap's sound starts at once";
        // What is left after the last audible sample is the end of the fade-out and no more.
        EXPECT_LE(s.levels.tailSeconds, s.recipe.fadeOut + 0.002);
    }
}

// The web copies are smaller only where the encoder's own low-pass stays above the synthesiser's
// roll-off: stereo at 64 kbit/s would cut at 11 kHz.
TEST(BuiltSounds, TheWebBitRateKeepsTheRollOff) {
    EXPECT_EQ(webBitrate(128, 2), 80);
    EXPECT_GE(mp3LowpassHz(80, 2), kRollOffHz);
    EXPECT_LT(mp3LowpassHz(64, 2), kRollOffHz);
    EXPECT_EQ(webBitrate(96, 1), 56);
    EXPECT_EQ(webBitrate(48, 2), 48) << "never above what the recipe asks";
}

}  // namespace
