#pragma once
// The portrait design canvas is 1536 x 2048 points; u and v scale it to the window. Fractions are
// applied in double precision and stored as single-precision coordinates.
#include "engine/core/Director.h"
#include "engine/core/Node.h"

namespace game {

struct Layout {
    double W, H, u, v;

    static Layout current() {
        engine::Size s = engine::director().windowSize();
        return {s.width, s.height, s.width / 1536.0, s.height / 2048.0};
    }
    // (W/2 + kx * bw * v, H/2 + ky * bh * v) for a picture of content size (bw, bh) drawn at scale
    // v and centred on the window: background points and map offsets.
    engine::Vec2 centred(engine::Size picture, double kx, double ky) const {
        return {float(W / 2 + kx * picture.width * v), float(H / 2 + ky * picture.height * v)};
    }
    engine::Vec2 centre() const { return {float(W / 2), float(H / 2)}; }
};

}  // namespace game
