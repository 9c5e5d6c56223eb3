// The sounds in the built resource root, each measured as the game will play it (MP3 without
// its encoder delay), against its kind's loudness and the limits every sound keeps.
#include <gtest/gtest.h>

#include <filesystem>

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

std::vector<Built> builtSounds() {
    std::vector<fs::path> recipes;
    for (const auto& e : fs::directory_iterator(fs::path(MC_SOURCE_DIR) / "assets/sounds"))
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
                    parseRecipe(std::string(text.begin(), text.end()), b.recipe, error) &&
                    readSound(std::string(MC_RESOURCE_ROOT) + "/music/" + b.name, audio, error))
            << error;
        b.levels = measureLevels(audio);
        out.push_back(std::move(b));
    }
    return out;
}

TEST(BuiltSounds, KeepTheirKindsLoudnessAPeakUnderFullScaleAndNoSilentEnds) {
    std::vector<Built> sounds = builtSounds();
    ASSERT_GE(sounds.size(), 20u);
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

}  // namespace
