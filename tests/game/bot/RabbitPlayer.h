#pragma once
// Stage 1 played by touch through the bot: the rabbit's tools and how each task is done with them.
#include <string>

#include "tests/game/bot/ToolCopies.h"

namespace game::bot {

// How the rabbit's tools are played: the shelf tool, its dragged copy, and where on the copy the
// tool works.
struct RabbitTool {
    const char* shelf;
    const char* copy;
    Tip tip;
};
inline constexpr RabbitTool kTweezers{"m_pTweezers", "m_pTweezersMove", {-0.427536, 0.0294118}};
inline constexpr RabbitTool kOintment{"m_pOintmentTube", "m_pOintmentTubeMove", {-0.407143, 0}};
inline constexpr RabbitTool kDryer{"m_pDryer", "m_pDryerMove", {-0.443662, 0.297619}};
inline constexpr RabbitTool kScissors{"m_pScissors", "m_pScissorsMove", {-0.399329, 0.00495049}};

class RabbitPlayer {
  public:
    explicit RabbitPlayer(Bot& bot) : bot_(bot), copies_(bot) {}

    void pickUp(const RabbitTool& t) { bot_.down(*bot_.centreOf(t.shelf)); }
    // Moves the finger so that the tool's working end lies on `target`.
    void aimAt(const RabbitTool& t, Point target) {
        bot_.move(copies_.fingerFor(t.copy, t.tip, target));
    }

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
            const nlohmann::json tray = *bot_.find("m_pTray");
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

    // Every task, in the order the shelf offers the tools.
    void allTasks() {
        glasses();
        worms();
        wounds();
        treat(kDryer, "m_pDebrisArray", 12);
        treat(kScissors, "m_pHairArray", 5);
    }

  private:
    Bot& bot_;
    ToolCopies copies_;
};

}  // namespace game::bot
