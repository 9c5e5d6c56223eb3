#include "game/treatment/HintArrow.h"

#include <algorithm>

#include "engine/core/Actions.h"
#include "game/app/Layout.h"

using namespace engine;

namespace game {

namespace {
constexpr uint8_t kFaintest = 128;  // of 255
constexpr float kFlattest = 0.75f;  // of its height
}  // namespace

Vec2 arrowInside(Sprite& arrow, Vec2 wanted, float scale) {
    const Layout L = Layout::current();
    const float sx = arrow.scaleX(), sy = arrow.scaleY();
    arrow.setScale(scale);
    arrow.setPosition(wanted);
    const Rect box = arrow.boundingBox();
    arrow.setScaleX(sx);
    arrow.setScaleY(sy);
    auto inward = [](float low, float high, float limit) {
        if (low < 0)
            return -low;
        if (high > limit)
            return std::max(limit - high, -low);
        return 0.f;
    };
    return {wanted.x + inward(box.minX(), box.maxX(), float(L.W)),
            wanted.y + inward(box.minY(), box.maxY(), float(L.H))};
}

void runArrowBlink(Sprite& arrow, float scale) {
    arrow.setOpacity(255);
    arrow.setScale(scale);
    arrow.runAction(RepeatForever::create([] {
        return Sequence::create({FadeTo::create(1.0, kFaintest), FadeIn(1.0)});
    }));
    arrow.runAction(RepeatForever::create([scale] {
        return Sequence::create(
            {ScaleTo::create(0.5, scale, scale * kFlattest), ScaleTo::create(0.5, scale, scale)});
    }));
}

}  // namespace game
