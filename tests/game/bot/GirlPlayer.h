#pragma once
// Stage 3 played by touch through the bot: the little girl's tools and how each task is done with
// them. Places on the picture are read from the background's box in the snapshot.
#include <string>

#include <optional>

#include "tests/game/bot/ToolCopies.h"

namespace game::bot {

class GirlPlayer {
  public:
    explicit GirlPlayer(Bot& bot) : bot_(bot), copies_(bot) {}

    // A point fixed on the background, in fractions of its size from its centre; the background
    // stays where the stage put it.
    Point onBackground(double kx, double ky) {
        if (!background_)
            background_ = (*bot_.find("m_pBackground"))["box"];
        const nlohmann::json& b = *background_;
        const double w = b[2], h = b[3];
        return {b[0].get<double>() + w * (0.5 + kx), b[1].get<double>() + h * (0.5 + ky)};
    }

    // The scissors cut the twig; the shoe falls, and is carried onto the foot.
    void shoe() {
        bot_.down(*bot_.centreOf("m_pScissors"));
        bot_.move(copies_.fingerFor("m_pScissorsMove", {-0.432584, 0.0760869},
                                    *bot_.centreOf("m_pTwig")));
        bot_.up(bot_.finger());
        bot_.wait(0.8);  // fallen and landed
        bot_.down(*bot_.centreOf("m_pShoe"));
        bot_.move(onBackground(0.0332103, -0.418283));
        bot_.up(bot_.finger());
    }

    // The three stuck things into the tray, one at a time.
    void stuckThings() {
        for (int i = 1; i <= 3; ++i) {
            bot_.down(*bot_.centreOf("m_pTweezers"));
            aimTweezers(*bot_.centreOf("m_pItem" + std::to_string(i)));
            bot_.wait(0.5);  // the tray slides in
            const nlohmann::json tray = *bot_.find("m_pTray");
            aimTweezers({tray["x"].get<double>(), tray["y"].get<double>()});
            bot_.frames(1);
            bot_.up(bot_.finger());
            bot_.wait(0.6);  // and rides out
        }
    }

    // The thread on each tear, then the needle through the five checkpoints.
    void tears() {
        static constexpr double kCheckpoints[5][2] = {{-0.116236, -0.0512465},
                                                      {0.0092251, -0.113573},
                                                      {0.0442804, 0.0277009},
                                                      {0.190037, -0.0623268},
                                                      {0.247232, 0.0526316}};
        for (const char* tear : {"m_pTear1", "m_pTear2"}) {
            bot_.dragNodeTo("m_pThread", tear);
            bot_.down(*bot_.centreOf("m_pNeedle"));
            for (const auto& c : kCheckpoints)
                bot_.move(onBackground(c[0], c[1]));
            bot_.up(bot_.finger());
            bot_.wait(1.05);  // the close-up fades out
        }
    }

    void feathers() {
        for (const char* spot : {"m_pFeatherSpot1", "m_pFeatherSpot2"}) {
            bot_.dragNodeTo("m_pFeather", spot);
            bot_.wait(0.55);  // its flight
        }
    }

  private:
    void aimTweezers(Point target) {
        bot_.move(copies_.fingerFor("m_pTweezersMove", {-0.427778, -0.0423729}, target));
    }

    Bot& bot_;
    ToolCopies copies_;
    std::optional<nlohmann::json> background_;  // its box
};

}  // namespace game::bot
