// The hit box is a box of the load's size straight down the swing, not where the load is drawn;
// the art is proportioned so that the box still holds the drawn load on every kind at every angle.
#include <algorithm>
#include <cstdio>
#include <map>

#include "tests/game/monkey/MonkeyFixture.h"

namespace game::testing {
namespace {

using engine::Rect;
using engine::Vec2;

// The load's opaque pixels, in its own node space.
std::vector<Vec2> opaquePixels(const engine::Sprite* load) {
    const engine::SpriteFrame& f = load->frame();
    const engine::Image img = std::get<engine::Image>(f.texture->takePixels());
    std::vector<Vec2> points;
    const int x0 = int(f.rect.minX()), y0 = int(f.rect.minY());
    // The frame may be a part of a larger texture, so the scan starts at its corner. Each pixel
    // centre is then shifted by the frame's offset and flipped, since image rows run down and node
    // space runs up: with no offset and an original height of 100, the top row lands at y 99.5.
    for (int y = y0; y < y0 + int(f.rect.size.height); ++y)
        for (int x = x0; x < x0 + int(f.rect.size.width); ++x)
            if (img.rgba[(size_t(y) * img.width + x) * 4 + 3] >= 128)
                points.push_back({f.offset.x + (x - x0) + 0.5f,
                                  f.originalSize.height - (f.offset.y + (y - y0) + 0.5f)});
    return points;
}

// Each point is transformed before the extremes are taken, so a tilted load gets a tight box, not
// one around its turned frame. An empty list would give a negative size.
Rect boxOf(const std::vector<Vec2>& points, const engine::Affine& toWorld) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (Vec2 p : points) {
        const Vec2 w = toWorld.apply(p);
        x0 = std::min(x0, w.x), y0 = std::min(y0, w.y);
        x1 = std::max(x1, w.x), y1 = std::max(y1, w.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The share of the drawn box's area that the hit box covers; a larger hit box costs nothing. Drawn
// 100 by 50 with 40 of the height covered gives 0.8.
double overlap(const Rect& drawn, const Rect& hit) {
    const double w = std::min(drawn.maxX(), hit.maxX()) - std::max(drawn.minX(), hit.minX());
    const double h = std::min(drawn.maxY(), hit.maxY()) - std::max(drawn.minY(), hit.minY());
    // Without this, two negative extents would multiply into a positive share.
    if (w <= 0 || h <= 0)
        return 0;
    return w * h / (double(drawn.size.width) * drawn.size.height);
}

TEST_F(MonkeyTest, TheHitBoxHoldsTheDrawnLoadOnEveryKindAtEveryAngle) {
    bootToMonkey();
    waitForRest();
    MonkeyScene* s = game();
    std::map<std::string, std::vector<Vec2>> pixels;
    constexpr float kAngles[5] = {-90, -45, 0, 45, 90};
    std::string table = "kind  load        swing          -90     -45       0      45      90\n";
    for (int kind = 0; kind < MonkeyScene::kKinds; ++kind) {
        const MonkeyScene::LoadKind& k = MonkeyScene::kLoadKinds[kind];
        char row[160];
        std::snprintf(row, sizeof row, "%4d  %-10s  %-12s", kind, k.load, k.swing);
        table += row;
        for (float angle : kAngles) {
            // Must come before the load is read, as it creates this kind's load and stops the
            // sweep.
            holdSwing(0, angle, kind);
            // Node-space points do not change with the angle, so one scan per image serves.
            if (!pixels.count(k.load))
                pixels[k.load] = opaquePixels(s->m_pMonkey);
            const Rect drawn = boxOf(pixels[k.load], s->m_pMonkey->nodeToWorldTransform());
            const Vec2 m = s->GetMonkeyPos();
            const engine::Size size = s->m_pMonkey->contentSize();
            const Rect hit{m.x - size.width * v / 2, m.y - size.height * v / 2, size.width * v,
                           size.height * v};
            const double share = overlap(drawn, hit);
            std::snprintf(row, sizeof row, "  %5.1f%%", share * 100);
            table += row;
            // A failed expectation lets the loop go on, so the table is still printed whole.
            EXPECT_GE(share, 0.99) << "kind " << kind << " at " << angle;
        }
        table += "\n";
    }
    std::printf("%s", table.c_str());
}

}  // namespace
}  // namespace game::testing
