#pragma once
// Drives the director with a fixed time step and a simulated clock: the base of the headless host
// and of every game test. Input is queued like a host would and delivered by the next frame.
#include <cstdint>
#include <optional>

#include "engine/core/Director.h"

namespace engine {

class FrameDriver {
  public:
    static constexpr double kDefaultEpoch = 1700000000;
    static constexpr int kFirstFinger = 1;

    explicit FrameDriver(Size window = {768, 1024}, double epoch = kDefaultEpoch,
                         double step = 1.0 / 60);
    ~FrameDriver();

    // Past this the simulated clock, a double, could no longer tell one frame from the next (it is
    // some 600,000 years at 60 Hz).
    static constexpr int64_t kMaxFrames = int64_t(1) << 50;

    // round(seconds / step): nothing for a negative, non-finite or longer duration than kMaxFrames.
    std::optional<int64_t> framesFor(double seconds) const;

    void frames(int64_t n);
    // round(seconds / step) frames; `s` must be one framesFor() takes.
    void seconds(double s);

    // One event, then one frame. `finger` tells apart the touches of several fingers at once.
    void down(Vec2 p, int finger = kFirstFinger);
    void move(Vec2 p, int finger = kFirstFinger);
    void up(Vec2 p, int finger = kFirstFinger);
    void cancel(Vec2 p, int finger = kFirstFinger);
    // Down, a frame, up, a frame.
    void tap(Vec2 p, int finger = kFirstFinger);
    // Down, moves along the line once per frame for `seconds` (at least one move), up; `seconds`
    // as for seconds().
    void drag(Vec2 from, Vec2 to, double seconds = 0.5);
    void back();
    void pause();
    void resume();

    double step() const { return step_; }
    // Simulated seconds since the epoch.
    double now() const;
    double epoch() const { return epoch_; }
    // Frames run so far.
    uint64_t ticks() const { return ticks_; }

  private:
    double epoch_, step_;
    uint64_t ticks_ = 0;
};

}  // namespace engine
