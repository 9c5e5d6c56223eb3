/*
 * Tracks fingers by id along with the key state, and lets frame time add up only while exactly two
 * fingers sit in opposite corner spots or the keys are down. The event methods set the count to 0
 * when the hold changes; advance() does the counting and reports the step in which it is full.
 */
#include "game/grownups/GrownUpsGate.h"

#include <cmath>

namespace game {

bool GrownUpsGate::inCorner(engine::Vec2 p, bool right) const {
    const double W = picture_.width, H = picture_.height;
    const double margin = kEdgeMargin * W;
    const double cornerX = right ? W : 0;
    // The top edge is at y = H. On a picture 1000 wide and 1500 high, the point (60, 1440) has dx
    // = dy = 60: past the margin of 40 and, at a distance of about 85, within the reach of 120.
    const double dx = std::abs(p.x - cornerX), dy = H - p.y;
    if (dx < margin || dy < margin || p.x < 0 || p.x > W || p.y > H)
        return false;
    return std::hypot(dx, dy) <= kCornerReach * W;
}

void GrownUpsGate::fingerDown(int id, engine::Vec2 p) {
    fingers_[id] = p;
    held_ = 0;
}

void GrownUpsGate::fingerMoved(int id, engine::Vec2 p) {
    auto it = fingers_.find(id);
    if (it == fingers_.end())
        return;
    it->second = p;
    if (!fingersHold())
        held_ = 0;
}

void GrownUpsGate::fingerUp(int id) {
    if (fingers_.erase(id))
        held_ = 0;
}

void GrownUpsGate::reset() {
    fingers_.clear();
    keys_ = false;
    held_ = 0;
}

void GrownUpsGate::setKeysHeld(bool held) {
    if (held != keys_)
        held_ = 0;
    keys_ = held;
}

bool GrownUpsGate::fingersHold() const {
    if (fingers_.size() != 2)
        return false;
    // The map orders the fingers by id, not by place, so either one may be the left one and both
    // pairings are tried.
    const engine::Vec2 a = fingers_.begin()->second, b = fingers_.rbegin()->second;
    return (inCorner(a, false) && inCorner(b, true)) || (inCorner(b, false) && inCorner(a, true));
}

bool GrownUpsGate::holding() const {
    return keys_ || fingersHold();
}

bool GrownUpsGate::advance(double dt) {
    if (!holding()) {
        held_ = 0;
        return false;
    }
    held_ += dt;
    // Frame times add up in binary fractions: a hold of 180 frames of 1/60 s is the full hold.
    if (held_ + 1e-9 < kHoldSeconds)
        return false;
    held_ = 0;
    return true;
}

engine::Vec2 GrownUpsGate::ringPlace() const {
    if (fingersHold()) {
        const engine::Vec2 a = fingers_.begin()->second, b = fingers_.rbegin()->second;
        return {(a.x + b.x) / 2, (a.y + b.y) / 2};
    }
    return {float(picture_.width / 2), float(picture_.height * 0.88)};
}

}  // namespace game
