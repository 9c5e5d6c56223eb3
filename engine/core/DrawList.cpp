/*
 * Turns a region of a picture and a node-space rectangle into one quad in window points, appended
 * in draw order.
 */
#include "engine/core/DrawList.h"

namespace engine {

void addTexturedQuad(DrawList& out, Texture* tex, const Rect& src, const Rect& dst,
                     const Affine& world, Color color, BlendMode blend, bool flipX, bool flipY) {
    // Also keeps the divisions below from dividing by zero.
    if (!tex || tex->width() <= 0 || tex->height() <= 0)
        return;
    float tw = float(tex->width()), th = float(tex->height());
    float u0 = src.minX() / tw, u1 = src.maxX() / tw;
    float vTop = src.minY() / th, vBottom = src.maxY() / th;
    // Swapping coordinates mirrors the picture while the corners stay put.
    if (flipX)
        std::swap(u0, u1);
    if (flipY)
        std::swap(vTop, vBottom);
    Quad q{tex, blend, {}};
    const Vec2 corners[4] = {{dst.minX(), dst.minY()},
                             {dst.maxX(), dst.minY()},
                             {dst.minX(), dst.maxY()},
                             {dst.maxX(), dst.maxY()}};
    const float us[4] = {u0, u1, u0, u1};
    // Node space has y upwards, v runs downwards: src rows 16 to 32 of a 64-pixel-high texture
    // give the top corners 0.25, the bottom ones 0.5.
    const float vs[4] = {vBottom, vBottom, vTop, vTop};
    for (int i = 0; i < 4; ++i) {
        Vec2 p = world.apply(corners[i]);
        q.v[i] = {p.x, p.y, us[i], vs[i], color};
    }
    out.quads.push_back(q);
}

}  // namespace engine
