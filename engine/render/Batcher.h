#pragma once
// Turns a draw list into the vertex data and draw calls of one frame, with no graphics API in
// sight: consecutive quads that share a texture and a blend mode become one batch, and a new batch
// starts only where one of them changes (or the index range of one call is full).
#include <cstdint>
#include <vector>

#include "engine/core/DrawList.h"

namespace engine {

// One corner as the GPU reads it. The colour is premultiplied by its alpha.
struct BatchVertex {
    float x, y;
    float u, v;
    uint8_t r, g, b, a;
};
static_assert(sizeof(BatchVertex) == 20);

struct Batch {
    Texture* texture;
    BlendMode blend;
    uint32_t firstQuad;
    uint32_t quadCount;
};

class Batcher {
  public:
    // 16-bit indices address at most 65536 corners in one call.
    static constexpr uint32_t kMaxQuadsPerBatch = 16384;

    void build(const DrawList& list);

    // Four corners per quad, in the draw list's order and corner order.
    const std::vector<BatchVertex>& vertices() const { return vertices_; }
    const std::vector<Batch>& batches() const { return batches_; }
    uint32_t quadCount() const { return uint32_t(vertices_.size() / 4); }

  private:
    std::vector<BatchVertex> vertices_;
    std::vector<Batch> batches_;
};

// Straight alpha to premultiplied, rounded to nearest.
inline uint8_t premultiply(uint8_t c, uint8_t a) {
    return uint8_t((unsigned(c) * a + 127) / 255);
}

}  // namespace engine
