#pragma once
// What the two timed mini-games share around their play: the clock, the time label, the bar with
// its stars and fire, how a game ended and its score, the refresh that wins at a full bar, the
// ending that takes the play pieces away and opens the result panel by the way the game ended,
// the win that raises the stage's stored rating at once, and the panel's star award.
#include <span>

#include <nlohmann/json.hpp>

#include "engine/core/Label.h"
#include "engine/core/ParticleEffect.h"
#include "engine/core/ProgressBar.h"
#include "engine/core/Sprite.h"
#include "game/stageframe/StageLayer.h"

namespace game {

// The pieces around the bar that each mini-game lays out in its own z-orders.
enum class HudPiece {
    ClockBack,
    LevelSign,
    Star1,
    Star2,
    Star3,
    BarFrame,
    ProgressBar,
    Icon,
    TimeLabel,
    FireEffect
};
enum class HudScale { U, V };

// One piece: what it is made from (a frame; the particle description for the fire; unused for the
// label), its z, its scale and its place as fractions of the window from its centre.
struct HudRow {
    HudPiece piece;
    const char* name;
    const char* image;
    int z;
    HudScale scale;
    double kx, ky;
};

// How a mini-game's frame differs from the other's.
struct MiniGameDesc {
    StageFrameDesc frame;
    int scoreToFill;              // the score that fills the bar
    const char* levelNumber;      // the frame beside the level sign
    std::span<const HudRow> hud;  // added in this order
};

class MiniGameLayer : public StageLayer {
  public:
    // m_nOverType values.
    enum OverType { kWon = 0, kBombTouched = 1, kTimeUp = 2, kMapAsked = 3 };
    static constexpr int kClockSeconds = 30;

    explicit MiniGameLayer(const MiniGameDesc& desc) : StageLayer(desc.frame), desc_(desc) {}

    // The factory's set-up, the same for both games: the track (paused while sound is off), the
    // generator seeded with the current time, the window size, the stage's own set-up, then its
    // "prepared" call 0.5 s later, the clock and the host's ad calls.
    bool init();

    using StageLayer::GameOver;
    void GameOver() override;
    // The panel has slid in: a won game pops its stars (its rating was stored at the win).
    void StarGet(FruitResult* panel);
    // Shows the clock, the bar and the stars; a full bar wins at once.
    void SceneFresh();

    // The clock; a stage that overrides it calls it too.
    void update(float dt) override;
    nlohmann::json state() const override;

    engine::Size m_sizeWin;
    bool m_bGameStart = false;
    int m_nCountDown = kClockSeconds;
    float m_fSecondTimer = 0;
    bool m_bGameOver = false;
    int m_nOverType = kWon;
    float m_nGameScore = 0;
    engine::Sprite* m_pExplosion = nullptr;
    engine::Sprite* m_pStar1 = nullptr;
    engine::Sprite* m_pStar2 = nullptr;
    engine::Sprite* m_pStar3 = nullptr;
    engine::ProgressBar* m_pProgressBar = nullptr;
    engine::Label* m_pTimeLabel = nullptr;
    engine::ParticleEffect* m_pFireEffect = nullptr;

  protected:
    float scoreShare() const override { return m_nGameScore / float(desc_.scoreToFill); }
    bool barIgnoresPresses() const override;
    void prepareResultPanel() override;
    engine::RefPtr<engine::Action> afterPanelSlide(FruitResult* panel) override;
    void onMapConfirmation() override { m_nOverType = kMapAsked; }
    // The play pieces the stage takes out of its layer before the result panel comes.
    virtual void removePlayPieces() {}
    // The stage's own nodes, the shade and the HUD among them; false when they could not be made.
    virtual bool setUpPlay() = 0;
    // 0.5 s after the set-up: the first piece comes into play.
    virtual void prepared() = 0;
    // A caught piece is still on its way into the bar: the game is decided once it lands, on
    // the score with it. Once the clock has run out no new catch starts (clockRanOut()).
    virtual bool catchInFlight() const { return false; }
    bool clockRanOut() const { return m_nCountDown <= 0; }

    // The shade and the hidden explosion, at v over the window.
    void addShadeAndExplosion();
    // The stage's pieces around the bar in table order, the menu bar and the win fireworks.
    void addHud();
    // The tap hint's pulse, for ever, about its resting scale 2u/3.
    static void pulseTapHint(engine::Sprite* hint);
    // The bar's fill line at the current share: where a catch flies to and the fire flares.
    engine::Vec2 barFillPoint() const;
    // A catch has reached the bar: the fire flares at the fill line before the score rises.
    void flareFire();
    // A bomb or the dynamite tapped at `at`: the game is lost with a bang.
    void explode(engine::Vec2 at);
    // With the gentle mini-games, the same tap costs time instead: true when it did, and the
    // stage then takes the touched piece out of play.
    bool bombCostsTime();

  private:
    // A full bar or a good enough score at time-up: fireworks, then the result.
    void winGame();
    void shake();
    void addHudPiece(const HudRow& row);

    MiniGameDesc desc_;
    engine::RefPtr<engine::Action> shake_;
};

}  // namespace game
