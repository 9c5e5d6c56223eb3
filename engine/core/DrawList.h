#pragma once
// What the tree walk hands to a renderer: textured quads in window points, in draw order. The core
// knows nothing of any graphics API; a renderer batches these into its own draw calls.
#include <vector>

#include "engine/core/Texture.h"
#include "engine/core/Types.h"

namespace engine {

enum class BlendMode : uint8_t { Normal, Additive };

struct QuadVertex {
    float x, y;   // window points
    float u, v;   // texture coordinates, 0..1, v down from the top row
    Color color;  // straight alpha; the renderer premultiplies
};

// Corners in the order bottom-left, bottom-right, top-left, top-right.
struct Quad {
    Texture* texture;
    BlendMode blend;
    QuadVertex v[4];
};

struct DrawList {
    std::vector<Quad> quads;
    void clear() { quads.clear(); }
};

// Adds a quad showing `src` (texture pixels, origin top-left) over the node-space rectangle `dst`.
void addTexturedQuad(DrawList& out, Texture* tex, const Rect& src, const Rect& dst,
                     const Affine& world, Color color, BlendMode blend = BlendMode::Normal,
                     bool flipX = false, bool flipY = false);

}  // namespace engine
