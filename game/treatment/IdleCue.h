#pragma once
// The idle cue of a treatment stage: once no finger has touched the screen for 6 s (counted from
// the welcome card going away), the next useful tool on the shelf bounces, with a soft sound at
// most every 12 s; any touch stops it at once. The tool's resting box, which the shelf's hit test
// reads, never moves: only its drawn size swells and settles.
#include <functional>

#include "engine/core/Action.h"
#include "engine/core/Sprite.h"

namespace game {

class IdleCue {
  public:
    static constexpr double kIdleSeconds = 6;
    static constexpr double kSoundEvery = 12;

    // `nextTool` names the shelf tool to show (null: none left).
    explicit IdleCue(std::function<engine::Sprite*()> nextTool) : nextTool_(std::move(nextTool)) {}

    // Counting starts (the welcome card is put away).
    void start();
    // Every frame while the stage runs; `playing` is false while input is closed or the stage
    // is won, which stops the cue and holds the count.
    void tick(double dt, bool playing);
    // The tool bouncing now (null: none).
    engine::Sprite* showing() const { return showing_; }

  private:
    void show(engine::Sprite* tool);
    void stop();
    std::function<engine::Sprite*()> nextTool_;
    bool started_ = false;
    double idle_ = 0;
    double sinceSound_ = kSoundEvery;
    uint64_t touchesSeen_ = 0;
    engine::Sprite* showing_ = nullptr;
    engine::RefPtr<engine::Action> bounce_;
    float restingScale_ = 1;
};

}  // namespace game
