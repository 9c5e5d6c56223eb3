#include "engine/render/Batcher.h"

namespace engine {

void Batcher::build(const DrawList& list) {
    vertices_.clear();
    batches_.clear();
    vertices_.reserve(list.quads.size() * 4);
    uint32_t index = 0;
    for (const Quad& q : list.quads) {
        Batch* last = batches_.empty() ? nullptr : &batches_.back();
        if (last && last->texture == q.texture && last->blend == q.blend &&
            last->quadCount < kMaxQuadsPerBatch) {
            ++last->quadCount;
        } else {
            batches_.push_back({q.texture, q.blend, index, 1});
        }
        for (const QuadVertex& c : q.v) {
            const Color& k = c.color;
            vertices_.push_back({c.x, c.y, c.u, c.v, premultiply(k.r, k.a), premultiply(k.g, k.a),
                                 premultiply(k.b, k.a), k.a});
        }
        ++index;
    }
}

}  // namespace engine
