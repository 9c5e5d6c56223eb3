// The whole game by touch alone from a fresh save, to the map with every stage done; and the same
// play twice giving the same final snapshot.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/game/bot/BotFixture.h"
#include "tests/game/bot/MiniGamePlay.h"
#include "tests/game/bot/WholeGame.h"

namespace game::bot {
namespace {

using nlohmann::json;

class WholeGamePlayTest : public BotTest {
  protected:
    // Plays the whole game from a fresh save and returns the last snapshot, on the map.
    json play(Bot& bot) {
        const std::string failed = playThrough(bot, [](const StageRow& row, const json& s) {
            SCOPED_TRACE(row.scene);
            EXPECT_EQ(s["settings"]["Stage" + std::to_string(row.stage) + "State"], row.done);
            if (row.done == 3) {
                EXPECT_EQ(litWinStars(s), 3);
            }
        });
        EXPECT_EQ(failed, "");
        return bot.snapshot();
    }
};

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
    std::ofstream(std::string(MC_BUILD_DIR) + "/wholegame.autoplay")
        << "# The whole game at the default size, recorded from the headless bot's play.\n"
        << bot.autoplay(bot.window().y, 60);
    // And `make run` without a display plays it headless: tools/demo.script is this recording.
    std::ofstream(std::string(MC_BUILD_DIR) + "/wholegame.script")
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
