#pragma once
// Stage 5 played by touch through the bot: the bear's tools and how each task is done with them.
#include <algorithm>
#include <cmath>
#include <string>

#include "tests/game/bot/ToolCopies.h"

namespace game::bot {

class BearPlayer {
  public:
    explicit BearPlayer(Bot& bot) : bot_(bot), window_(bot.window()), copies_(bot) {}

    // Five blows: each starts with a move over the melon and lands 1.4 s later.
    void melon() {
        pickUp("m_pHammer");
        const Point melon = *bot_.centreOf("m_pMelon");
        for (int blow = 0; blow < 5; ++blow) {
            bot_.move(melon);
            bot_.wait(1.45);
        }
        bot_.up(bot_.finger());
        bot_.wait(1.0);  // the smashed melon fades
    }

    // One blister per touch of the ice; the cubes lie on the blisters, hidden.
    void blisters() {
        for (int i = 0; i < 5; ++i) {
            pickUp("m_pIce");
            bot_.move(*bot_.centreOf("m_pIceArray[" + std::to_string(i) + "]"));
            bot_.up(bot_.finger());
        }
    }

    // Each sting taken with the tweezers' tip and carried into the tray that slides in.
    void stings() {
        for (int i = 0; i < 6; ++i) {
            pickUp("m_pTweezers");
            bot_.move(tweezersOn(*bot_.centreOf("m_pStingArray[" + std::to_string(i) + "]")));
            bot_.wait(0.5);
            bot_.move(tweezersOn(*bot_.centreOf("m_pTray")));
            bot_.frames(1);
            bot_.up(bot_.finger());
            bot_.wait(0.6);  // the tray rides out with the sting
        }
    }

    // The glove picks up the hive and brings it to each head bee, which flies in.
    void bees() {
        const double u = window_.x / 1536;
        for (const char* bee : {"m_pBee1", "m_pBee2", "m_pBee3"}) {
            pickUp("m_pGlove");
            dragTo(*bot_.centreOf("m_pHive"));
            const Point at = *bot_.centreOf(bee);
            dragTo({at.x - 50 * u, at.y});
            bot_.wait(0.6);
            bot_.up(bot_.finger());
        }
    }

    // The towel held on each patch of honey until it has gone.
    void honey() {
        pickUp("m_pTowel");
        bot_.move(*bot_.centreOf("m_pHoney1"));
        bot_.wait(5.1);
        bot_.move(*bot_.centreOf("m_pHoney2"));
        bot_.wait(5.1);
        bot_.up(bot_.finger());
    }

    // Every task, in the order the shelf offers the tools.
    void allTasks() {
        melon();
        blisters();
        stings();
        bees();
        honey();
    }

  private:
    void pickUp(const std::string& tool) { bot_.down(*bot_.centreOf(tool)); }

    Point tweezersOn(Point target) {
        return copies_.fingerFor("m_pTweezersMove", {-0.435065, 0.0172414}, target);
    }

    // In steps of at most 10 points, so that the hive keeps up with the glove.
    void dragTo(Point p) {
        const Point from = bot_.finger();
        const double d = std::max(std::abs(p.x - from.x), std::abs(p.y - from.y));
        const int steps = std::max(1, int(d / 10) + 1);
        for (int i = 1; i <= steps; ++i)
            bot_.move({from.x + (p.x - from.x) * i / steps, from.y + (p.y - from.y) * i / steps});
    }

    Bot& bot_;
    Point window_;
    ToolCopies copies_;
};

}  // namespace game::bot
