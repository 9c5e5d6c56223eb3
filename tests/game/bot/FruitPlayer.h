#pragma once
// Stage 2 played by touch through the bot: taps each fruit while it falls wholly in sight, never
// one that a bomb covers, and lets a fruit still above the window fall most of the way unwatched.
#include <optional>
#include <string>
#include <vector>

#include "tests/game/bot/MiniGamePlay.h"

namespace game::bot {

class FruitPlayer {
  public:
    explicit FruitPlayer(Bot& bot) : bot_(bot), window_(bot.window()) {}

    // Catches fruits until the game ends; tells whether it ended on a full bar.
    bool fillTheBar() {
        bot_.wait(4.6);  // the first fruit has come down to mid-height
        return tapUntilGameOver(bot_, *this, 13);
    }

    const std::vector<std::string>& names() const {
        static const std::vector<std::string> looked = {"m_pFruit", "m_pBomb1", "m_pBomb2"};
        return looked;
    }

    // The fruit's centre while it falls wholly in sight and no bomb covers it; else how long to
    // let it fall.
    Turn next(const nlohmann::json& look) {
        const nlohmann::json* fruit = Bot::node(look, "m_pFruit");
        if (!fruit || (*fruit)["rotation"] != 0) {
            watch_.lose();
            return {};
        }
        if (std::optional<int> wait = watch_.untilInSight(sighting(look, *fruit)))
            return {std::nullopt, *wait};
        const Point at = Bot::centre(*fruit);
        for (const char* name : {"m_pBomb1", "m_pBomb2"}) {
            const nlohmann::json* bomb = Bot::node(look, name);
            if (bomb && (*bomb)["visible"].get<bool>() && Bot::boxContains((*bomb)["box"], at))
                return {};
        }
        watch_.lose();
        return {at};
    }

  private:
    Bot& bot_;
    Point window_;
    // A fruit falls at a steady speed and stays in sight for seconds.
    Watch watch_{window_, 60};
};

}  // namespace game::bot
