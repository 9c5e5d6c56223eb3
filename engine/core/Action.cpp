/*
 * Turns frame time into progress for timed and instant actions, and returns what they leave unused
 * so that a sequence can pass it on.
 */
#include "engine/core/Action.h"

#include <algorithm>

namespace engine {

void Action::start(Node* target) {
    target_ = target;
}

void IntervalAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
    done_ = false;
}

double IntervalAction::step(double dt) {
    if (done_ || stopped_)
        return dt;
    elapsed_ += dt;
    // A duration of 0 ends here on the first step, so the division below never sees it. Elapsed
    // 0.5 s of 0.6 plus a step of 0.25 leaves 0.15.
    if (elapsed_ >= duration_ - kTimeEpsilon) {
        double leftover = std::max(0.0, elapsed_ - duration_);
        elapsed_ = duration_;
        done_ = true;
        update(1.0);
        return leftover;
    }
    update(elapsed_ / duration_);
    return 0;
}

double InstantAction::step(double dt) {
    if (done_ || stopped_)
        return dt;
    // Set before the call, so a nested step() cannot execute it twice.
    done_ = true;
    execute();
    return dt;
}

}  // namespace engine
