#pragma once
// Each treatment stage booted on the real game at a window size, its welcome panel put away.
#include <functional>
#include <string>
#include <vector>

#include "game/app/GameState.h"
#include "game/stages/bear/Bear.h"
#include "game/stages/girl/LittleGirl.h"
#include "game/stages/rabbit/RabbitScene.h"
#include "game/treatment/TreatmentScene.h"
#include "tests/game/GameFixture.h"
#include "tests/support/TreePaths.h"

namespace game::testing {

struct TreatmentStage {
    const char* name;
    int number;
    engine::RefPtr<engine::Scene> (*scene)();
};

inline const std::vector<TreatmentStage>& treatmentStages() {
    static const std::vector<TreatmentStage> stages = {
        {"rabbit", 1, &RabbitScene::scene},
        {"girl", 3, &LittleGirl::scene},
        {"bear", 5, &Bear::scene},
    };
    return stages;
}

// The portrait shapes from 9:20 to 3:4 the game meets, and a landscape window.
inline const std::vector<engine::Size>& windowShapes() {
    static const std::vector<engine::Size> sizes = {
        {1080, 2400}, {720, 1600}, {768, 1024}, {1536, 2048}, {1024, 768}};
    return sizes;
}

class TreatmentStageTest : public GameTest {
  protected:
    // Opens `stage` in a window of `window` over the `stored` settings; with `play`, the welcome
    // card is closed by its cross.
    void open(const TreatmentStage& stage, engine::Size window, bool play = true,
              std::vector<host::SettingOverride> stored = {}) {
        boot(std::move(stored), tree::kResourceRoot, window);
        ASSERT_TRUE(runUntilScene("MainScene"));
        m_nStageId = stage.number;
        engine::director().replaceScene(stage.scene());
        driver->frames(1);
        if (!play)
            return;
        driver->seconds(0.3);
        tapNode("m_pWelcomeClose");
        ASSERT_TRUE(m_bTouchVisible);
        audio.drainEffects();
    }
    TreatmentScene* treatment() const { return layer<TreatmentScene>(); }
    engine::Sprite* tool(int n) const { return treatment()->m_pToolArray[size_t(n)].get(); }
    int tools() const { return int(treatment()->m_pToolArray.size()); }
    engine::Size window() const { return engine::director().windowSize(); }
};

inline std::string shapeName(engine::Size s) {
    return std::to_string(int(s.width)) + "x" + std::to_string(int(s.height));
}

// A window shape and the shelf's side, for the tables of cases that run on both.
struct ShapeAndSide {
    engine::Size shape;
    bool shelfRight;
    // Said outright either way: a test's folder outlives its boots and keeps what they stored.
    std::vector<host::SettingOverride> stored() const { return {{"ShelfRight", shelfRight}}; }
};

inline void PrintTo(const ShapeAndSide& c, std::ostream* os) {
    *os << shapeName(c.shape) << (c.shelfRight ? " shelf right" : " shelf left");
}

inline std::vector<ShapeAndSide> shapesAndSides() {
    std::vector<ShapeAndSide> out;
    for (engine::Size shape : windowShapes())
        for (bool right : {false, true})
            out.push_back({shape, right});
    return out;
}

}  // namespace game::testing
