#pragma once
// Drives the director with a fixed time step and a simulated clock: the base of the headless host
// and of every game test. Input is queued like a host would and delivered by the next frame.
#include "engine/core/Director.h"

namespace engine {

class FrameDriver {
  public:
    static constexpr double kDefaultEpoch = 1700000000;

    explicit FrameDriver(Size window = {768, 1024}, double epoch = kDefaultEpoch,
                         double step = 1.0 / 60);
    ~FrameDriver();

    void frames(int n);
    // round(seconds / step) frames.
    void seconds(double s);

    // One event, then one frame.
    void down(Vec2 p);
    void move(Vec2 p);
    void up(Vec2 p);
    void cancel(Vec2 p);
    // Down, a frame, up, a frame.
    void tap(Vec2 p);
    // Down, moves along the line once per frame for `seconds`, up.
    void drag(Vec2 from, Vec2 to, double seconds = 0.5);
    void back();
    void pause();
    void resume();

    double step() const { return step_; }
    // Simulated seconds since the epoch.
    double now() const;
    double epoch() const { return epoch_; }

  private:
    double epoch_, step_;
    uint64_t ticks_ = 0;
    static constexpr int kTouchId = 1;
};

}  // namespace engine
