#pragma once
// Stage 4: a swing hangs from a pivot above the top edge and sweeps across the screen carrying a
// monkey or a bundle of dynamite. A tap on a monkey sends a copy of it into the bar at the left
// edge, which 10 fill; a tap on the dynamite loses at once. The 30-second clock starts with the
// first catch.
#include <nlohmann/json.hpp>

#include "engine/core/Sprite.h"
#include "game/stageframe/MiniGameLayer.h"

class MonkeyScene : public game::MiniGameLayer {
  public:
    static constexpr int kMonkeysToFill = 10;
    static constexpr int kKinds = 10;

    // One load of the swing: what it carries, on which swing, and where its sweep starts.
    struct LoadKind {
        const char* load;
        const char* swing;
        bool dynamite;
        double seatX;         // the load's x on the swing, as a fraction of the swing's width
        float startRotation;  // the sweep runs to the opposite side
        bool mirrored;        // the load drawn facing the other way
    };
    static const LoadKind kLoadKinds[kKinds];
    // The load's y on the swing, as a fraction of the swing's height from its bottom edge.
    static constexpr double kSeatY = 0.150459;

    MonkeyScene();
    static engine::RefPtr<engine::Scene> scene();
    const char* typeName() const override { return "MonkeyScene"; }

    bool setUpPlay() override;
    void prepared() override { MonkeyPrepared(); }

    void CreateMonkey(int kind);
    void MonkeyPrepared();
    void MonkeyReset();
    engine::Vec2 GetMonkeyPos() const;
    bool IsTouchOnMonkey(engine::Vec2 point) const;
    void GetMonkey();
    void yunAction1();
    void yunAction2();

    // Where the swing hangs from, by m_nTopIndex: top centre, top right corner, top left corner.
    engine::Vec2 pivot(int topIndex) const;

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    nlohmann::json state() const override;

    bool m_bCatching = false;
    bool catchInFlight() const override { return m_bCatching; }
    int m_nMonkeyType = 0;
    int m_nTopIndex = 0;

    engine::Sprite* m_pCloud1 = nullptr;
    engine::Sprite* m_pCloud2 = nullptr;
    engine::Sprite* m_pSwing = nullptr;
    engine::Sprite* m_pMonkey = nullptr;
    engine::Sprite* m_pTapIt = nullptr;
    engine::Sprite* m_pMonkeyFly = nullptr;

    // Whether each cloud's next step puts it back at the right edge rather than drifting. Kept by
    // the process, not the scene: a new scene's clouds go on from where the last ones left them.
    static bool m_bCloud1Back;
    static bool m_bCloud2Back;

  private:
    // One step of a cloud: a drift of `seconds` across the window, or the way back to `start`.
    void cloudStep(engine::Sprite* cloud, bool& back, engine::Vec2 start, double seconds,
                   void (MonkeyScene::*again)());
    engine::Vec2 cloudStart(const engine::Sprite* cloud, double ky) const;
    // The sky's height, which places the clouds.
    float skyHeight_ = 0;
};
