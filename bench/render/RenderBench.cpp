// A 200-sprite scene over three atlases, laid out as a stage is: a background, patients and tools
// whose stars come from the interface atlas, and a menu bar on top. Measures the CPU side of a
// frame (tree walk and batch building) and a whole frame through the offscreen context, and counts
// draw calls against the texture changes in draw order.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Sprite.h"
#include "engine/render/Batcher.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Renderer.h"

namespace {

using namespace engine;

constexpr int kW = 768, kH = 1024;

RefPtr<Texture> atlas(const char* name, uint8_t shade) {
    constexpr int side = 512;
    return make<Texture>(name, side, side, [shade] {
        Image img{side, side, std::vector<uint8_t>(size_t(side) * side * 4, shade)};
        for (size_t i = 3; i < img.rgba.size(); i += 4)
            img.rgba[i] = 255;
        return img;
    });
}

SpriteFrame frameOf(const RefPtr<Texture>& tex, int slot) {
    float x = float(slot % 8) * 64, y = float(slot / 8 % 8) * 64;
    return {"frame" + std::to_string(slot), tex, {x, y, 60, 60}, {64, 64}, {2, 2}};
}

struct StageScene {
    RefPtr<Texture> background = atlas("map", 40), stage = atlas("stage", 120),
                    ui = atlas("ui", 220);
    RefPtr<Scene> scene = Scene::create();
    int sprites = 0;

    void add(Node& parent, const RefPtr<Texture>& tex, int z) {
        auto s = Sprite::createFromFrame(frameOf(tex, sprites));
        s->setPosition(float(sprites * 37 % kW), float(sprites * 53 % kH));
        s->setRotation(float(sprites % 7) * 10);
        s->setScale(0.5f + float(sprites % 5) * 0.25f);
        s->setOpacity(uint8_t(155 + sprites % 100));
        parent.addChild(s, z);
        ++sprites;
    }

    StageScene() {
        for (int i = 0; i < 20; ++i)
            add(*scene, background, 0);
        // Each patient or tool group: its own pictures, then the stars it earns.
        for (int g = 0; g < 10; ++g) {
            auto group = Node::create();
            scene->addChild(group, 1);
            for (int i = 0; i < 12; ++i)
                add(*group, stage, 0);
            for (int i = 0; i < 3; ++i)
                add(*group, ui, 1);
        }
        for (int i = 0; i < 30; ++i)
            add(*scene, ui, 2);
    }
};

int textureChanges(const DrawList& list) {
    int changes = 0;
    for (size_t i = 1; i < list.quads.size(); ++i)
        changes += list.quads[i].texture != list.quads[i - 1].texture ||
                   list.quads[i].blend != list.quads[i - 1].blend;
    return changes;
}

// The CPU part of a frame: walking the tree into quads and grouping them into batches.
void BM_BuildBatches(benchmark::State& state) {
    StageScene s;
    DrawList list;
    Batcher batcher;
    for (auto _ : state) {
        list.clear();
        s.scene->visit(list, Affine{}, 255);
        batcher.build(list);
        benchmark::DoNotOptimize(batcher.vertices().data());
    }
    state.counters["quads"] = double(batcher.quadCount());
    state.counters["batches"] = double(batcher.batches().size());
    state.counters["textureChanges"] = textureChanges(list);
}
BENCHMARK(BM_BuildBatches)->Unit(benchmark::kMicrosecond);

// Batching alone, over a walked tree.
void BM_BatchOnly(benchmark::State& state) {
    StageScene s;
    DrawList list;
    s.scene->visit(list, Affine{}, 255);
    Batcher batcher;
    for (auto _ : state) {
        batcher.build(list);
        benchmark::DoNotOptimize(batcher.vertices().data());
    }
}
BENCHMARK(BM_BatchOnly)->Unit(benchmark::kMicrosecond);

// A whole frame in software GL, waited for, at the game's default window size.
void BM_DrawFrame(benchmark::State& state) {
    OffscreenContext context(kW, kH);
    if (!context.ok()) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    director().setWindowSize({kW, kH});
    StageScene s;
    DrawList list;
    s.scene->visit(list, Affine{}, 255);
    {
        Renderer renderer;
        for (auto _ : state) {
            renderer.render(*s.scene, kW, kH);
            glFinish();
        }
        state.counters["drawCalls"] = renderer.stats().drawCalls;
        state.counters["textureChanges"] = textureChanges(list);
    }
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
