// The whole game by touch alone from a fresh save, to the map with every stage done; the same
// play twice giving the same final snapshot; and the play's snapshots against the hashes recorded
// in whole-play.golden, which `make golden` records again after a change meant to alter play.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/bot/BotFixture.h"
#include "tests/game/bot/MiniGamePlay.h"
#include "tests/game/bot/WholeGame.h"
#include "tests/support/TreePaths.h"

namespace game::bot {
namespace {

using nlohmann::json;

const std::string kGoldenFile = std::string(tree::kSourceDir) + "/tests/game/bot/whole-play.golden";

// 64-bit FNV-1a, in hex.
std::string hashOf(const std::string& bytes) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : bytes)
        h = (h ^ c) * 0x100000001b3ULL;
    std::ostringstream out;
    out << std::hex << h;
    return out.str();
}

// What play decides: the log, the draw figures and the textures are left out, as they change
// with the build and the host without any change to what the player sees happen.
std::string playHash(const json& s) {
    json kept = json::object();
    for (const char* key :
         {"frame", "scene", "globals", "settings", "state", "audio", "host", "tree"})
        kept[key] = s.value(key, json());
    // The grown-ups' settings came after the recording; while they hold their defaults the play
    // is the recorded one, so they are left out then.
    const json defaults = {{"m_nMusicVolume", 100},
                           {"m_nEffectsVolume", 100},
                           {"m_bGentleGames", false},
                           {"m_bShelfRight", false}};
    for (const auto& [name, value] : defaults.items())
        if (kept["globals"].is_object() && kept["globals"].value(name, value) == value)
            kept["globals"].erase(name);
    return hashOf(kept.dump());
}

class WholeGamePlayTest : public BotTest {
  protected:
    // Plays the whole game from a fresh save and returns the last snapshot, on the map. `hashes`
    // gets one line for each stage's result panel and one for the end.
    json play(Bot& bot, std::string* hashes = nullptr) {
        const std::string failed = playThrough(bot, [hashes](const StageRow& row, const json& s) {
            SCOPED_TRACE(row.scene);
            EXPECT_EQ(s["settings"]["Stage" + std::to_string(row.stage) + "State"], row.done);
            if (row.done == 3) {
                EXPECT_EQ(litWinStars(s), 3);
            }
            if (hashes)
                *hashes += "stage" + std::to_string(row.stage) + " " + playHash(s) + "\n";
        });
        EXPECT_EQ(failed, "");
        json last = bot.snapshot();
        if (hashes)
            *hashes += "final " + playHash(last) + "\n";
        return last;
    }
};

// From the default epoch, fixed here so that a change of the host's default shows as one.
TEST_F(WholeGamePlayTest, TheWholePlayMatchesItsRecordedHashes) {
    Bot bot(gameExecutable(), args({"--epoch", "1700000000"}));
    ASSERT_TRUE(bot.running());
    std::string hashes;
    play(bot, &hashes);
    ASSERT_EQ(bot.quit(), 0);
    if (std::getenv("MC_RECORD_GOLDEN")) {
        std::ofstream(kGoldenFile) << hashes;
        GTEST_SKIP() << "recorded " << kGoldenFile;
    }
    std::ifstream in(kGoldenFile);
    ASSERT_TRUE(in) << "no " << kGoldenFile << ": `make golden` records it";
    std::stringstream recorded;
    recorded << in.rdbuf();
    EXPECT_EQ(hashes, recorded.str())
        << "the play has changed; where that is meant, `make golden` records it again";
}

TEST_F(WholeGamePlayTest, EveryStageFromTheTitleToTheMapWithEveryStageDone) {
    Bot bot(gameExecutable(), args());
    ASSERT_TRUE(bot.running());
    const json s = play(bot);
    ASSERT_EQ(s["scene"], "MapScene");

    ASSERT_EQ(stages().size(), 5u);
    for (const StageRow& row : stages()) {
        const std::string k = std::to_string(row.stage);
        EXPECT_EQ(Bot::findIn(s["tree"], "m_pStageItem" + k)->at("image"), "guanka_" + k + ".png");
        EXPECT_EQ(s["globals"]["m_nStage" + k + "State"], row.done);
    }
    EXPECT_EQ(Bot::findIn(s["tree"], "m_pArrow")->at("image"), "jiantou5.png");
    EXPECT_EQ(mapRatingStars(s), std::vector<std::string>(6, "xingxing_1.png"));

    // People who want to watch it play it back in the desktop window from this recording.
    std::ofstream(std::string(tree::kBuildDir) + "/wholegame.autoplay")
        << "# The whole game at the default size, recorded from the headless bot's play.\n"
        << bot.autoplay(bot.window().y, 60);
    // And `make run` without a display plays it headless: tools/demo.script is this recording.
    std::ofstream(std::string(tree::kBuildDir) + "/wholegame.script")
        << "# `make run` without a display: the whole game from the title through every stage to\n"
        << "# the map, recorded from the headless bot's play "
           "(tests/game/bot/WholeGamePlayTest.cpp\n"
        << "# writes it again into the build folder). Screenshots land in the folder\n"
        << "# tools/run-game.sh names.\n"
        << bot.script(60);
    EXPECT_EQ(bot.quit(), 0) << "the game ended unclean (a sanitizer report?)";
}

TEST_F(WholeGamePlayTest, TheSamePlayTwiceGivesTheSameFinalSnapshot) {
    json final[2];
    for (json& s : final) {
        // A fresh save in the same folder, which the log names.
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        Bot bot(gameExecutable(), args());
        ASSERT_TRUE(bot.running());
        s = play(bot);
        ASSERT_EQ(bot.quit(), 0);
    }
    EXPECT_EQ(final[0].dump(), final[1].dump());
}

}  // namespace
}  // namespace game::bot
