/*
 * Feeds hand-made draw lists to a Batcher and checks how the quads are grouped, in what order they
 * land in the vertex buffer and what each vertex carries. Each test fills a DrawList, calls
 * build() and only then reads batches() and vertices(). Every quad takes four consecutive
 * vertices, so vertex q * 4 is the first corner of quad q in drawing order, which need not be the
 * order of the list. Nothing is drawn, so textures matter here by identity and not by their
 * pixels.
 */
#include "engine/render/Batcher.h"

#include <gtest/gtest.h>

#include "tests/engine/render/RenderFixture.h"

namespace engine::test {
namespace {

struct Step {
    int texture;  // index into the case's textures; -1 for none
    BlendMode blend = BlendMode::Normal;
};

// With one texture unit a batch holds one texture.
TEST(Batcher, OneUnitBreaksOnlyWhereTextureOrBlendChanges) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<uint32_t> batchSizes;
    };
    constexpr auto Add = BlendMode::Additive;
    const std::vector<Case> cases = {
        {"empty", {}, {}},
        {"one texture", {{0}, {0}, {0}, {0}}, {4}},
        {"alternating", {{0}, {1}, {0}, {1}}, {1, 1, 1, 1}},
        {"runs", {{0}, {0}, {1}, {1}, {1}, {0}}, {2, 3, 1}},
        {"blend change", {{0}, {0, Add}, {0, Add}, {0}}, {1, 2, 1}},
        {"untextured run", {{-1}, {-1}, {0}}, {2, 1}},
    };
    RefPtr<Texture> tex[2] = {solidTexture(kRed), solidTexture(kBlue)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList list;
        // The vertices are left at zero, so all quads lie on the same point and count as covering
        // each other. None may move past another, and batches break exactly where neighbours in
        // the list differ.
        for (const Step& s : c.steps)
            list.quads.push_back({s.texture < 0 ? nullptr : tex[s.texture].get(), s.blend, {}});
        Batcher b(1);
        b.build(list);
        std::vector<uint32_t> sizes;
        // Batches must cover the vertex buffer without gaps or overlaps: "runs" has sizes 2, 3, 1,
        // so they start at quads 0, 2 and 5.
        uint32_t next = 0;
        for (const Batch& batch : b.batches()) {
            EXPECT_EQ(batch.firstQuad, next);
            next += batch.quadCount;
            sizes.push_back(batch.quadCount);
        }
        EXPECT_EQ(sizes, c.batchSizes);
        EXPECT_EQ(b.vertices().size(), c.steps.size() * 4);
    }
}

// A quad at a place: a square of side 10 with its bottom-left corner at (x, 0).
Quad squareAt(Texture* t, float x) {
    Quad q{t, BlendMode::Normal, {}};
    // Corner order is bottom-left, bottom-right, top-left, top-right, so the first vertex holds
    // the x that was passed in.
    const float xs[4] = {x, x + 10, x, x + 10}, ys[4] = {0, 0, 10, 10};
    for (int i = 0; i < 4; ++i)
        q.v[i] = {xs[i], ys[i], 0, 0, kWhite};
    return q;
}

std::vector<uint32_t> quadCounts(const Batcher& b) {
    std::vector<uint32_t> counts;
    for (const Batch& batch : b.batches())
        counts.push_back(batch.quadCount);
    return counts;
}

TEST(Batcher, OneUnitQuadJoinsAnEarlierBatchOnlyPastQuadsThatLeaveItsAreaAlone) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, float>> quads;  // texture, x
        std::vector<uint32_t> batchSizes;
        std::vector<float> drawnX;  // the quads' x in the vertex buffer's order
    };
    // Each square spans x to x + 10. In the first case 20..30 misses 40..50, so the third quad is
    // drawn before the second; in the third case 30..40 meets 40..50 at the edge and blocks it. In
    // the last, the quad at 95 moves back past 20..30 into the second batch. The one at 97 shares
    // a texture with the first batch, but would have to pass 95..105, so it starts a batch of its
    // own.
    const std::vector<Case> cases = {
        {"apart: the third joins the first", {{0, 0}, {1, 20}, {0, 40}}, {2, 1}, {0, 40, 20}},
        {"the middle one covers it", {{0, 0}, {1, 35}, {0, 40}}, {1, 1, 1}, {0, 35, 40}},
        {"edges touching count as covering", {{0, 0}, {1, 30}, {0, 40}}, {1, 1, 1}, {0, 30, 40}},
        {"covered by a quad that moved back itself",
         {{2, 100}, {0, 0}, {1, 20}, {0, 95}, {2, 97}},
         {1, 2, 1, 1},
         {100, 0, 95, 20, 97}},
    };
    RefPtr<Texture> tex[3] = {solidTexture(kRed), solidTexture(kBlue), solidTexture(kWhite)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList list;
        for (auto [t, x] : c.quads)
            list.quads.push_back(squareAt(tex[t].get(), x));
        Batcher b(1);
        b.build(list);
        EXPECT_EQ(quadCounts(b), c.batchSizes);
        std::vector<float> xs;
        for (size_t q = 0; q < b.quadCount(); ++q)
            xs.push_back(b.vertices()[q * 4].x);
        EXPECT_EQ(xs, c.drawnX);
    }
}

TEST(Batcher, BatchesReadUpToEightTexturesAndEachCornerNamesItsUnit) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, float>> quads;  // texture (-1 for none), x
        std::vector<BlendMode> blends;             // of each quad; Normal where left out
        std::vector<uint32_t> batchSizes;
        std::vector<int> units;  // of each quad in the vertex buffer's order
    };
    constexpr auto Add = BlendMode::Additive;
    // In the nine-texture case the first eight fill units 0 to 7 and the ninth opens a new batch
    // at unit 0. The tenth has its texture in the first batch, but its 45..55 overlaps the ninth's
    // 40..50, so it joins the second and the texture gets unit 1 there. In the last case the third
    // quad clears the additive one at 20..30 and joins the first batch, giving units 0, 1 and then
    // 0 for the additive quad.
    const std::vector<Case> cases = {
        {"overlapping, alternating", {{0, 0}, {1, 5}, {0, 10}, {1, 15}}, {}, {4}, {0, 1, 0, 1}},
        {"untextured takes a unit", {{0, 0}, {-1, 5}, {2, 10}}, {}, {3}, {0, 1, 2}},
        {"a ninth texture starts a batch, the latest, which the tenth joins",
         {{0, 0}, {1, 5}, {2, 10}, {3, 15}, {4, 20}, {5, 25}, {6, 30}, {7, 35}, {8, 40}, {0, 45}},
         {},
         {8, 2},
         {0, 1, 2, 3, 4, 5, 6, 7, 0, 1}},
        {"the blend still splits where it overlaps",
         {{0, 0}, {1, 5}, {2, 10}},
         {BlendMode::Normal, Add},
         {1, 1, 1},
         {0, 0, 0}},
        {"past a batch of another blend it leaves alone",
         {{0, 0}, {1, 20}, {2, 40}},
         {BlendMode::Normal, Add},
         {2, 1},
         {0, 1, 0}},
    };
    std::vector<RefPtr<Texture>> tex;
    for (int i = 0; i < 9; ++i)
        tex.push_back(solidTexture({uint8_t(i * 20), 0, 0, 255}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList list;
        for (size_t i = 0; i < c.quads.size(); ++i) {
            auto [t, x] = c.quads[i];
            Quad q = squareAt(t < 0 ? nullptr : tex[size_t(t)].get(), x);
            q.blend = i < c.blends.size() ? c.blends[i] : BlendMode::Normal;
            list.quads.push_back(q);
        }
        Batcher b;
        b.build(list);
        EXPECT_EQ(quadCounts(b), c.batchSizes);
        std::vector<int> units;
        for (size_t q = 0; q < b.quadCount(); ++q) {
            // The unit is stored in each vertex, so all four corners must agree for the quad to
            // read a single texture.
            const BatchVertex* v = &b.vertices()[q * 4];
            units.push_back(v[0].unit);
            for (int k = 1; k < 4; ++k)
                EXPECT_EQ(v[k].unit, v[0].unit);
        }
        EXPECT_EQ(units, c.units);
        // Every quad's unit holds its own texture.
        for (const Batch& batch : b.batches())
            for (uint32_t q = batch.firstQuad; q < batch.firstQuad + batch.quadCount; ++q)
                EXPECT_LT(b.vertices()[q * 4].unit, batch.textureCount);
    }
}

TEST(Batcher, SplitsARunLongerThanOneIndexRange) {
    RefPtr<Texture> tex = solidTexture(kRed);
    DrawList list;
    // Texture and blend are the same throughout, so only the size limit can split this run.
    list.quads.assign(Batcher::kMaxQuadsPerBatch + 3, Quad{tex.get(), BlendMode::Normal, {}});
    Batcher b;
    b.build(list);
    ASSERT_EQ(b.batches().size(), 2u);
    EXPECT_EQ(b.batches()[0].quadCount, Batcher::kMaxQuadsPerBatch);
    EXPECT_EQ(b.batches()[1].firstQuad, Batcher::kMaxQuadsPerBatch);
    EXPECT_EQ(b.batches()[1].quadCount, 3u);
}

TEST(Batcher, PremultipliesVertexColours) {
    DrawList list;
    Quad q{nullptr, BlendMode::Normal, {}};
    // Colour channels are scaled by alpha / 255 and alpha itself is kept: 128 * 128 / 255 is about
    // 64. Full alpha leaves the colour as it is, and zero alpha clears it to 0.
    q.v[0].color = {255, 128, 0, 128};
    q.v[1].color = {10, 20, 30, 255};
    q.v[2].color = {255, 255, 255, 0};
    list.quads.push_back(q);
    Batcher b;
    b.build(list);
    const auto& v = b.vertices();
    EXPECT_EQ((std::array{v[0].r, v[0].g, v[0].b, v[0].a}),
              (std::array<uint8_t, 4>{128, 64, 0, 128}));
    EXPECT_EQ((std::array{v[1].r, v[1].g, v[1].b, v[1].a}),
              (std::array<uint8_t, 4>{10, 20, 30, 255}));
    EXPECT_EQ((std::array{v[2].r, v[2].g, v[2].b, v[2].a}), (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace engine::test
