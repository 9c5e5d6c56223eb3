#pragma once
// The star rating of a mini-game from its score share f (score over the full bar, single
// precision). The two lower thresholds are compared on f widened to double, the top one exactly.

namespace game {

// 1 from 0.5733, 2 from 0.8206, 3 at exactly 1; 0 for any other share.
inline int starRating(float f) {
    const double d = f;
    if (d >= 0.5733 && d < 0.8206)
        return 1;
    if (d >= 0.8206 && f < 1.0f)
        return 2;
    if (f == 1.0f)
        return 3;
    return 0;
}

}  // namespace game
