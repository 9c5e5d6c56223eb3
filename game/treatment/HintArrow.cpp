/*
 * Places, leans and blinks the hint arrow. The sign of the arrow's scaleX is the one record of its
 * being turned over: tiltArrow sets it, and the other functions read it and keep it whenever they
 * change the scale. Measuring is done at full size, with the current scale put back afterwards.
 */
#include "game/treatment/HintArrow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Actions.h"
#include "game/app/Layout.h"

using namespace engine;

namespace game {

namespace {
constexpr uint8_t kFaintest = 128;  // of 255
constexpr float kFlattest = 0.75f;  // of its height
// The picture points left: its tip is the middle of its left end, this far in of its width.
constexpr float kTipAcross = 8.f / 200;

bool turnedOver(const Sprite& arrow) {
    return arrow.scaleX() < 0;
}
}  // namespace

void tiltArrow(Sprite& arrow, float degrees, bool mirrored) {
    // Flipping the picture does not reverse its rotation, so the angle is negated too.
    arrow.setRotation(mirrored ? -degrees : degrees);
    const float across = std::abs(arrow.scaleX());
    arrow.setScaleX(mirrored ? -across : across);
}

Vec2 arrowTip(Sprite& arrow, float scale) {
    // The arrow may be caught in mid-blink, flattened to as little as 0.75 of its height, so its
    // scale is saved and restored around the measurement.
    const float sx = arrow.scaleX(), sy = arrow.scaleY();
    arrow.setScaleX(turnedOver(arrow) ? -scale : scale);
    arrow.setScaleY(scale);
    const Size c = arrow.contentSize();
    const Vec2 tip = arrow.nodeToParentTransform().apply({c.width * kTipAcross, c.height * 0.5f});
    arrow.setScaleX(sx);
    arrow.setScaleY(sy);
    return tip;
}

Vec2 arrowInside(Sprite& arrow, Vec2 wanted, float scale) {
    const Layout L = Layout::current();
    arrow.setPosition(wanted);
    // With `wanted` at x 500 and the turned-over tip at 540, x becomes 500 - 2 * 40 = 420, which
    // brings the tip to 460, where the unturned one would be.
    if (turnedOver(arrow)) {
        // Unturned, the tip would lie as far to the other side of `wanted`.
        wanted.x -= 2 * (arrowTip(arrow, scale).x - wanted.x);
        arrow.setPosition(wanted);
    }
    const float sx = arrow.scaleX(), sy = arrow.scaleY();
    arrow.setScaleX(turnedOver(arrow) ? -scale : scale);
    arrow.setScaleY(scale);
    const Rect box = arrow.boundingBox();
    arrow.setScaleX(sx);
    arrow.setScaleY(sy);
    auto inward = [](float low, float high, float limit) {
        if (low < 0)
            return -low;
        // An arrow too large to fit stops at the low edge: for low 50, high 1100 and limit 1000
        // the shift is max(-100, -50) = -50.
        if (high > limit)
            return std::max(limit - high, -low);
        return 0.f;
    };
    return {wanted.x + inward(box.minX(), box.maxX(), float(L.W)),
            wanted.y + inward(box.minY(), box.maxY(), float(L.H))};
}

// Stops nothing itself: the caller must clear an earlier blink first, or the two would run
// together.
void runArrowBlink(Sprite& arrow, float scale) {
    const float across = turnedOver(arrow) ? -scale : scale;
    arrow.setOpacity(255);
    arrow.setScaleX(across);
    arrow.setScaleY(scale);
    arrow.runAction(RepeatForever::create([] {
        return Sequence::create({FadeTo::create(1.0, kFaintest), FadeIn(1.0)});
    }));
    arrow.runAction(RepeatForever::create([across, scale] {
        return Sequence::create(
            {ScaleTo::create(0.5, across, scale * kFlattest), ScaleTo::create(0.5, across, scale)});
    }));
}

}  // namespace game
