#pragma once
// The idle cue of a treatment stage: once no finger has touched the screen for 6 s (counted from
// the welcome card going away), the next useful tool on the shelf bounces, with a soft sound at
// most every 12 s, and a small hand shows the way from it to what it mends; any touch stops both
// at once. The tool's resting box, which the shelf's hit test reads, never moves: only its drawn
// size swells and settles, and the hand is a picture of its own that takes no touch.
#include <functional>
#include <optional>

#include "engine/core/Action.h"
#include "engine/core/Sprite.h"

namespace game {

// The hand's way for one tool: from the tool to its ailment, in the layer's points, drawn at
// `scale`; `mirrored` with the shelf on the right, so that it comes from that side.
struct HandWay {
    engine::Vec2 from, to;
    float scale = 1;
    bool mirrored = false;
};

class IdleCue {
  public:
    static constexpr double kIdleSeconds = 6;
    static constexpr double kSoundEvery = 12;
    // The hand's round: shown on the tool, along the way, a rest there, gone, a pause.
    static constexpr double kHandAppear = 0.2, kHandTravel = 1.0, kHandRest = 0.3, kHandFade = 0.3,
                            kHandPause = 0.4;

    // `nextTool` names the shelf tool to show (null: none left); `wayOf` the hand's way for it
    // (none: no hand); the hand is made in `layer` the first time it shows.
    IdleCue(std::function<engine::Sprite*()> nextTool,
            std::function<std::optional<HandWay>(engine::Sprite*)> wayOf = {},
            engine::Node* layer = nullptr)
        : nextTool_(std::move(nextTool)), wayOf_(std::move(wayOf)), layer_(layer) {}

    // Counting starts (the welcome card is put away).
    void start();
    // Every frame while the stage runs; `playing` is false while input is closed or the stage
    // is won, which stops the cue and holds the count.
    void tick(double dt, bool playing);
    // The tool bouncing now (null: none).
    engine::Sprite* showing() const { return showing_; }
    // The hand, "m_pIdleHand" (null until it first showed; hidden while the cue is off).
    engine::Sprite* hand() const { return m_pIdleHand; }

  private:
    void show(engine::Sprite* tool);
    void showWay(const HandWay& way);
    void stop();
    std::function<engine::Sprite*()> nextTool_;
    std::function<std::optional<HandWay>(engine::Sprite*)> wayOf_;
    engine::Node* layer_;
    bool started_ = false;
    double idle_ = 0;
    double sinceSound_ = kSoundEvery;
    uint64_t touchesSeen_ = 0;
    engine::Sprite* showing_ = nullptr;
    engine::RefPtr<engine::Action> bounce_;
    float restingScale_ = 1;
    engine::Sprite* m_pIdleHand = nullptr;
};

}  // namespace game
