/*
 * Sorts the quads of a draw list into batches in two passes. The first gives each quad a batch and
 * a texture unit and counts the quads per batch; running sums of those counts become start
 * positions, and the second pass writes each quad's corners at its batch's next place. Bounds of
 * whole batches and of single quads, indexed like the batch list, decide how far back a quad may
 * move.
 */
#include "engine/render/Batcher.h"

#include <algorithm>

namespace engine {

namespace {

// Batches looked back over for a quad's own: enough for a scene's layers, few enough that a frame
// of many small batches stays cheap.
constexpr size_t kLookBack = 32;

}  // namespace

int Batch::unitOf(const Texture* t) const {
    for (int i = 0; i < textureCount; ++i)
        if (textures[size_t(i)] == t)
            return i;
    return -1;
}

Batcher::Batcher(int textureUnits) : textureUnits_(std::clamp(textureUnits, 1, kMaxTextureUnits)) {}

void Batcher::Bounds::add(const Bounds& o) {
    minX = std::min(minX, o.minX);
    minY = std::min(minY, o.minY);
    maxX = std::max(maxX, o.maxX);
    maxY = std::max(maxY, o.maxY);
}

// The joint bounds settle a clear miss at once. A box within them may still lie in a gap between
// the quads, so those are then tested one by one.
bool Batcher::covers(size_t batch, const Bounds& box) const {
    if (!bounds_[batch].touches(box))
        return false;
    for (const Bounds& m : members_[batch])
        if (m.touches(box))
            return true;
    return false;
}

int Batcher::unitFor(Batch& batch, Texture* t) const {
    int unit = batch.unitOf(t);
    if (unit < 0 && batch.textureCount < textureUnits_) {
        unit = batch.textureCount++;
        batch.textures[size_t(unit)] = t;
    }
    return unit;
}

std::pair<uint32_t, int> Batcher::place(const Quad& q, const Bounds& box) {
    size_t looked = 0;
    for (size_t b = batches_.size(); b-- > 0 && looked++ < kLookBack;) {
        Batch& batch = batches_[b];
        // Joining is tried before the overlap test: a quad may join a batch it covers, since it is
        // drawn after the quads already there, but it may not move back past that batch.
        if (batch.blend == q.blend && batch.quadCount < kMaxQuadsPerBatch) {
            int unit = unitFor(batch, q.texture);
            if (unit >= 0)
                return {uint32_t(b), unit};
        }
        // Drawn after this one, it must stay after everything it covers.
        if (covers(b, box))
            break;
    }
    Batch fresh;
    fresh.blend = q.blend;
    fresh.textures[0] = q.texture;
    fresh.textureCount = 1;
    batches_.push_back(fresh);
    bounds_.push_back(box);
    // members_ does not shrink between builds, so it can be longer than batches_; the slot may
    // hold an earlier frame's boxes and is emptied below.
    if (members_.size() < batches_.size())
        members_.emplace_back();
    members_[batches_.size() - 1].clear();
    return {uint32_t(batches_.size() - 1), 0};
}

void Batcher::build(const DrawList& list) {
    vertices_.clear();
    batches_.clear();
    bounds_.clear();
    batchOf_.clear();
    unitOf_.clear();
    for (const Quad& q : list.quads) {
        Bounds box{q.v[0].x, q.v[0].y, q.v[0].x, q.v[0].y};
        for (const QuadVertex& c : q.v)
            box.add({c.x, c.y, c.x, c.y});
        auto [b, unit] = place(q, box);
        bounds_[b].add(box);
        members_[b].push_back(box);
        ++batches_[b].quadCount;
        batchOf_.push_back(b);
        unitOf_.push_back(uint8_t(unit));
    }
    // Batches of 3, 2 and 4 quads start at quads 0, 3 and 5.
    uint32_t first = 0;
    for (Batch& b : batches_) {
        b.firstQuad = first;
        first += b.quadCount;
    }
    // Each quad's corners at its batch's next free place.
    vertices_.resize(list.quads.size() * 4);
    std::vector<uint32_t>& next = batchOf_;
    std::vector<uint32_t> at(batches_.size());
    for (size_t b = 0; b < batches_.size(); ++b)
        at[b] = batches_[b].firstQuad;
    for (size_t i = 0; i < list.quads.size(); ++i) {
        // In a batch whose firstQuad is 3, the second quad takes place 4 and so fills vertices 16
        // to 19.
        BatchVertex* out = &vertices_[size_t(at[next[i]]++) * 4];
        for (const QuadVertex& c : list.quads[i].v) {
            const Color& k = c.color;
            *out++ = {c.x,
                      c.y,
                      c.u,
                      c.v,
                      premultiply(k.r, k.a),
                      premultiply(k.g, k.a),
                      premultiply(k.b, k.a),
                      k.a,
                      unitOf_[i],
                      {}};
        }
    }
}

}  // namespace engine
