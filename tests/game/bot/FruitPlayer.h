#pragma once
// Stage 2 played by touch through the bot: taps each fruit while it falls wholly in sight, never
// one that a bomb covers.
#include <optional>

#include "tests/game/bot/MiniGamePlay.h"

namespace game::bot {

class FruitPlayer {
  public:
    explicit FruitPlayer(Bot& bot) : bot_(bot), window_(bot.window()) {}

    // Catches fruits until the game ends; tells whether it ended on a full bar.
    bool fillTheBar() {
        bot_.wait(4.6);  // the first fruit has come down to mid-height
        return tapUntilGameOver(bot_, 13, {"m_pFruit", "m_pBomb1", "m_pBomb2"},
                                [this](const nlohmann::json& look) { return safeFruit(look); });
    }

    // The centre of the fruit while it falls wholly in sight, unless a bomb covers it.
    std::optional<Point> safeFruit(const nlohmann::json& look) const {
        const nlohmann::json* fruit = Bot::node(look, "m_pFruit");
        if (!fruit || (*fruit)["rotation"] != 0)
            return std::nullopt;
        const nlohmann::json& b = (*fruit)["box"];
        const double x = b[0], y = b[1], w = b[2], h = b[3];
        if (x < 0 || y < 0 || x + w > window_.x || y + h > window_.y)
            return std::nullopt;
        const Point at = Bot::centre(*fruit);
        for (const char* name : {"m_pBomb1", "m_pBomb2"}) {
            const nlohmann::json* bomb = Bot::node(look, name);
            if (bomb && (*bomb)["visible"].get<bool>() && Bot::boxContains((*bomb)["box"], at))
                return std::nullopt;
        }
        return at;
    }

  private:
    Bot& bot_;
    Point window_;
};

}  // namespace game::bot
