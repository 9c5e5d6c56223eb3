#pragma once
// The three-star win of a mini-game checked on its panel and then on the map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/bot/MiniGamePlay.h"

namespace game::bot {

// After a full bar of mini-game `stage` (2 or 4): three stars pop and are stored, the close
// button leads to the map, where the next stage is open and pointed at and the stage's three
// rating stars are lit.
inline void expectThreeStarWinThenMap(Bot& bot, int stage) {
    const std::string n = std::to_string(stage), next = std::to_string(stage + 1);
    bot.wait(2.5 + 1.0 + 1.0);  // fireworks, the panel's slide, the stars' pops
    nlohmann::json s = bot.snapshot();
    EXPECT_EQ(litWinStars(s), 3);
    EXPECT_EQ(s["globals"]["m_nStage" + n + "State"], 3);
    EXPECT_EQ(s["settings"]["Stage" + n + "State"], 3);

    ASSERT_TRUE(bot.tapNode("winClose"));
    ASSERT_TRUE(bot.waitForScene("MapScene", 1));
    s = bot.snapshot();
    EXPECT_EQ(Bot::findIn(s["tree"], "m_pStageItem" + next)->at("image"),
              "guanka_" + next + ".png");
    EXPECT_EQ(Bot::findIn(s["tree"], "m_pArrow")->at("image"), "jiantou" + next + ".png");
    const std::vector<std::string> stars = mapRatingStars(s);
    ASSERT_EQ(stars.size(), 6u);
    const auto first = stars.begin() + (stage == 2 ? 0 : 3);
    EXPECT_EQ(std::vector<std::string>(first, first + 3),
              std::vector<std::string>(3, "xingxing_1.png"));
}

}  // namespace game::bot
