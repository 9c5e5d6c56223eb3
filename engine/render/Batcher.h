#pragma once
// Turns a draw list into the vertex data and draw calls of one frame, with no graphics API in
// sight: quads of one blend mode become one batch, each batch drawing from up to `textureUnits`
// textures at once (each corner says which of its batch's textures it reads). A quad joins the
// last batch of its blend that holds its texture or has a unit free, even when other batches came
// after it, so long as none of those covers any of its area (their bounds and its own do not
// touch): only quads that overlap blend into each other, so the picture is the same to the bit as
// drawn in list order, with fewer calls. Each quad reads its own texture at its own coordinates,
// as it would alone.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/DrawList.h"

namespace engine {

// One corner as the GPU reads it. The colour is premultiplied by its alpha; `unit` is the batch's
// texture the corner reads.
struct BatchVertex {
    float x, y;
    float u, v;
    uint8_t r, g, b, a;
    uint8_t unit;
    uint8_t pad[3];
};
static_assert(sizeof(BatchVertex) == 24);

// Every OpenGL ES 2 fragment shader may sample at least eight textures.
constexpr int kMaxTextureUnits = 8;

struct Batch {
    // Unit i's texture; null for the single white pixel of untextured quads.
    std::array<Texture*, kMaxTextureUnits> textures{};
    int textureCount = 0;
    BlendMode blend = BlendMode::Normal;
    uint32_t firstQuad = 0;
    uint32_t quadCount = 0;
    // The unit holding `t`, or -1.
    int unitOf(const Texture* t) const;
};

class Batcher {
  public:
    // 16-bit indices address at most 65536 corners in one call.
    static constexpr uint32_t kMaxQuadsPerBatch = 16384;

    // 1 gives one texture per batch.
    explicit Batcher(int textureUnits = kMaxTextureUnits);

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
    // The batch a quad joins, with the unit its texture is on there; a new batch where none may
    // take it.
    std::pair<uint32_t, int> place(const Quad& q, const Bounds& box);
    // The unit of `t` in the batch, given one if it has a unit free; -1 where it cannot take it.
    int unitFor(Batch& batch, Texture* t) const;
    // Whether any quad of the batch touches the box.
    bool covers(size_t batch, const Bounds& box) const;

    std::vector<BatchVertex> vertices_;
    std::vector<Batch> batches_;
    std::vector<Bounds> bounds_;                // of each batch's quads together
    std::vector<std::vector<Bounds>> members_;  // of each batch, each quad's (capacity kept)
    std::vector<uint32_t> batchOf_;             // of each quad of the list
    std::vector<uint8_t> unitOf_;               // of each quad of the list
    int textureUnits_;
};

// Straight alpha to premultiplied, rounded to nearest.
inline uint8_t premultiply(uint8_t c, uint8_t a) {
    return uint8_t((unsigned(c) * a + 127) / 255);
}

}  // namespace engine
