#pragma once
// The lock on the grown-ups' corner: two fingers held still on the two top corners of the game's
// picture for three seconds, or Ctrl+Shift+G held as long on a desktop. Each finger must be within
// 12% of the picture's width of its corner and at least 4% in from both edges there, clear of a
// phone's status bar and cutout. A third finger, a finger that leaves its corner and a lifted
// finger all start the count again. Pure bookkeeping: the title feeds it touches and frame time.
#include <map>

#include "engine/core/Types.h"

namespace game {

class GrownUpsGate {
  public:
    static constexpr double kHoldSeconds = 3.0;
    static constexpr double kCornerReach = 0.12;  // of the picture's width, from the corner
    static constexpr double kEdgeMargin = 0.04;   // of the picture's width, from each edge

    explicit GrownUpsGate(engine::Size picture) : picture_(picture) {}

    void fingerDown(int id, engine::Vec2 p);
    void fingerMoved(int id, engine::Vec2 p);
    void fingerUp(int id);
    // All fingers and the keys let go: a scene change, the corner opened.
    void reset();
    void setKeysHeld(bool held);

    // Runs the count on by dt; true in the one step that reaches the full hold, after which the
    // count starts again.
    bool advance(double dt);
    // The count so far, 0 to 1, for the ring.
    double progress() const { return held_ / kHoldSeconds; }
    // Two fingers on the two corners, or the keys.
    bool holding() const;
    // Where the ring goes: the middle between the fingers, or the top middle for the keys.
    engine::Vec2 ringPlace() const;

    // Whether p lies in the left (right = false) or right top corner's spot.
    bool inCorner(engine::Vec2 p, bool right) const;

  private:
    bool fingersHold() const;

    engine::Size picture_;
    std::map<int, engine::Vec2> fingers_;
    bool keys_ = false;
    double held_ = 0;
};

}  // namespace game
