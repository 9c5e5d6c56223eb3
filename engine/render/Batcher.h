#pragma once
// Turns a draw list into the vertex data and draw calls of one frame, with no graphics API in
// sight: quads that share a texture and a blend mode become one batch. A quad joins the last batch
// of its texture and blend even when other batches came after it, so long as none of those covers
// any of its area (their bounds and its own do not touch): only quads that overlap blend into each
// other, so the picture is the same to the bit as drawn in list order, with fewer calls.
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

    // Four corners per quad, batch after batch; within a batch in the draw list's order, each
    // quad's in corner order.
    const std::vector<BatchVertex>& vertices() const { return vertices_; }
    const std::vector<Batch>& batches() const { return batches_; }
    uint32_t quadCount() const { return uint32_t(vertices_.size() / 4); }

  private:
    struct Bounds {
        float minX, minY, maxX, maxY;
        bool touches(const Bounds& o) const {
            return minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY;
        }
        void add(const Bounds& o);
    };
    // The batch a quad joins; a new one where none may take it.
    uint32_t place(const Quad& q, const Bounds& box);
    // Whether any quad of the batch touches the box.
    bool covers(size_t batch, const Bounds& box) const;

    std::vector<BatchVertex> vertices_;
    std::vector<Batch> batches_;
    std::vector<Bounds> bounds_;                // of each batch's quads together
    std::vector<std::vector<Bounds>> members_;  // of each batch, each quad's (capacity kept)
    std::vector<uint32_t> batchOf_;             // of each quad of the list
};

// Straight alpha to premultiplied, rounded to nearest.
inline uint8_t premultiply(uint8_t c, uint8_t a) {
    return uint8_t((unsigned(c) * a + 127) / 255);
}

}  // namespace engine
