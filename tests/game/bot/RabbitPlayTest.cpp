// A whole play of stage 1 by touch alone, through the headless script interface: from the title
// through the map to the congratulation panel, positions read from the snapshot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/game/bot/Bot.h"

namespace game::bot {
namespace {

using nlohmann::json;

// How the rabbit's tools are played: the shelf tool, its dragged copy, and where on the copy the
// tool works, in fractions of the copy's drawn size (the copy is drawn at u = W/1536).
struct RabbitTool {
    const char* shelf;
    const char* copy;
    double tipX, tipY;
};
constexpr RabbitTool kTweezers{"m_pTweezers", "m_pTweezersMove", -0.427536, 0.0294118};
constexpr RabbitTool kOintment{"m_pOintmentTube", "m_pOintmentTubeMove", -0.407143, 0};
constexpr RabbitTool kDryer{"m_pDryer", "m_pDryerMove", -0.443662, 0.297619};
constexpr RabbitTool kScissors{"m_pScissors", "m_pScissorsMove", -0.399329, 0.00495049};

class RabbitPlayer {
  public:
    explicit RabbitPlayer(Bot& bot) : bot_(bot), window_(bot.window()) {}

    // The finger position that puts the tool's working end on `target`.
    Point fingerFor(const RabbitTool& t, Point target) {
        const json copy = *bot_.find(t.copy);
        const double u = window_.x / 1536;
        return {target.x - copy["size"][0].get<double>() * u * t.tipX,
                target.y - copy["size"][1].get<double>() * u * t.tipY};
    }
    void pickUp(const RabbitTool& t) { bot_.down(*bot_.centreOf(t.shelf)); }
    void aimAt(const RabbitTool& t, Point target) { bot_.move(fingerFor(t, target)); }

    // Sweeps the tool over every item of a list that is still there.
    void treat(const RabbitTool& t, const std::string& list, int count) {
        pickUp(t);
        for (int i = 0; i < count; ++i) {
            auto item = bot_.find(list + "[" + std::to_string(i) + "]");
            if (item && (*item)["visible"] && (*item)["actions"] == 0)
                aimAt(t, Bot::centre(*item));
        }
        bot_.up(bot_.finger());
    }

    void glasses() { bot_.dragNodeTo("m_pGlasses", "m_pBrokenGlasses"); }

    void worms() {
        for (int i = 0; i < 4; ++i) {
            pickUp(kTweezers);
            aimAt(kTweezers, *bot_.centreOf("m_pWormArray[" + std::to_string(i) + "]"));
            bot_.wait(0.5);  // the tray slides in
            const json tray = *bot_.find("m_pTray");
            aimAt(kTweezers, {tray["x"].get<double>(), tray["y"].get<double>()});
            bot_.frames(1);
            bot_.up(bot_.finger());
            bot_.wait(0.6);  // and rides out with the worm
        }
    }

    void wounds() {
        pickUp(kOintment);
        for (const char* w : {"m_pWound1", "m_pWound2", "m_pWound3"})
            aimAt(kOintment, *bot_.centreOf(w));
        bot_.up(bot_.finger());
    }

  private:
    Bot& bot_;
    Point window_;
};

class RabbitPlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/meadow-bot-XXXXXX";
        dataDir_ = mkdtemp(pattern);
        if (!std::filesystem::exists(gameExecutable()))
            GTEST_SKIP() << "the game is not built: " << gameExecutable();
    }
    void TearDown() override { std::filesystem::remove_all(dataDir_); }
    std::vector<std::string> args() const {
        return {"--data", dataDir_, "--resources", std::string(MC_BUILD_DIR) + "/resources"};
    }
    std::string dataDir_;
};

TEST_F(RabbitPlayTest, StageOneFromTheTitleToTheCongratulation) {
    Bot bot(gameExecutable(), args());
    ASSERT_TRUE(bot.running());
    ASSERT_TRUE(bot.waitForScene("MainScene"));
    bot.wait(1.0);  // the start button has slid in
    ASSERT_TRUE(bot.tapNode("m_pStartItem"));
    ASSERT_TRUE(bot.waitForScene("MapScene", 1));
    ASSERT_TRUE(bot.tapNode("m_pStageItem1"));
    ASSERT_TRUE(bot.waitForScene("RabbitScene", 1));

    bot.wait(0.3);
    ASSERT_TRUE(bot.tapNode("m_pWelcomeClose"));
    ASSERT_TRUE(bot.snapshot()["globals"]["m_bTouchVisible"].get<bool>());

    RabbitPlayer player(bot);
    player.glasses();
    player.worms();
    player.wounds();
    player.treat(kDryer, "m_pDebrisArray", 12);
    player.treat(kScissors, "m_pHairArray", 5);

    const bool allStars = bot.waitUntil(
        [](const json& s) {
            for (int k = 1; k <= 5; ++k)
                if (s["state"]["m_bGetStar" + std::to_string(k)] != 1)
                    return false;
            return true;
        },
        7);
    json s = bot.snapshot();
    ASSERT_TRUE(allStars) << s["state"].dump();
    ASSERT_TRUE(
        bot.waitUntil([](const json& s) { return s["globals"]["m_nStage1State"] == 1; }, 2));
    bot.wait(2.0);
    auto next = bot.find("askNext");
    ASSERT_TRUE(next);
    EXPECT_TRUE((*next)["visible"].get<bool>());
    EXPECT_EQ((*bot.find("m_pLevelNumber"))["image"], "1.png");
    s = bot.snapshot();
    EXPECT_EQ(s["settings"]["Stage1State"], 1);
    EXPECT_FALSE(s["globals"]["m_bTouchVisible"].get<bool>());
    EXPECT_EQ(bot.quit(), 0) << "the game ended unclean (a sanitizer report?)";

    // The progress is on the disk: a new start opens stage 2 on the map.
    Bot again(gameExecutable(), args());
    ASSERT_TRUE(again.waitForScene("MainScene"));
    EXPECT_EQ(again.snapshot()["globals"]["m_nStage1State"], 1);
}

}  // namespace
}  // namespace game::bot
