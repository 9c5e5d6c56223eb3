// Frame costs of the engine core: stepping many actions, and one whole frame of a typical scene.
#include <benchmark/benchmark.h>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/FrameDriver.h"
#include "engine/core/Layer.h"
#include "engine/core/Log.h"
#include "engine/core/Sprite.h"

namespace {

using namespace engine;

// Endless actions, so every frame of the measurement steps the same amount of work.
RefPtr<Action> endlessAction(int i) {
    // The remainder of i picks the kind of action. With i = n + a and a from 0 to 9, node 0 gets
    // moves and scales three times each and rotations and fades twice each.
    switch (i % 4) {
        case 0:
            return RepeatForever::create([] {
                // The move and its reverse cancel out, so a node ends each two-second round where
                // it began and does not drift however long the benchmark runs.
                auto m = MoveBy::create(1.0, {10, 0});
                return Sequence::create({m, m->reverse()});
            });
        case 1:
            return RepeatForever::create([] {
                return Sequence::create({ScaleTo::create(1.0, 1.1f), ScaleTo::create(1.0, 0.9f)});
            });
        case 2:
            return RepeatForever::create([] {
                auto r = RotateBy::create(2.0, 5);
                return Sequence::create({r, r->reverse()});
            });
        default:
            return RepeatForever::create(
                [] { return Sequence::create({FadeTo::create(0.5, 100), FadeTo::create(0.5, 255)}); });
    }
}

class Stage : public Layer {
public:
    Stage() {
        setTouchEnabled(true);
        scheduleUpdate();
    }
    bool onTouchBegan(const Touch&) override { return true; }
    void update(float) override { ++frames; }
    int frames = 0;
};

void BM_Step10000ActionsOn1000Nodes(benchmark::State& state) {
    // Both benchmarks use the one shared director, so each resets it before building its scene and
    // again when done.
    director().reset();
    FrameDriver driver;
    auto scene = Scene::create();
    director().runWithScene(scene);
    for (int n = 0; n < 1000; ++n) {
        auto node = Node::create();
        scene->addChild(node);
        for (int a = 0; a < 10; ++a) node->runAction(endlessAction(n + a));
    }
    // One frame runs before the timed loop, so work done only on the first frame stays out of the
    // figure.
    driver.frames(1);
    for (auto _ : state) director().actions().tick(1.0 / 60);
    // Read before the reset below, while the actions are still registered.
    state.counters["actions"] = double(director().actions().total());
    director().reset();
}
BENCHMARK(BM_Step10000ActionsOn1000Nodes)->Unit(benchmark::kMicrosecond);

void BM_FullFrame200Nodes50Actions(benchmark::State& state) {
    director().reset();
    LogBuffer::shared().setEcho(false);
    FrameDriver driver;
    auto scene = Scene::create();
    auto stage = make<Stage>();
    scene->addChild(stage, 1, 1);
    director().runWithScene(scene);
    auto texture = make<Texture>("atlas", 1024, 1024, nullptr);
    for (int n = 0; n < 200; ++n) {
        auto sprite = Sprite::createFromFrame(SpriteFrame{"f", texture, {0, 0, 80, 80}, {80, 80}, {}});
        // A grid of 20 columns and 10 rows: sprite 199 lands in column 19, row 9, at (722, 900).
        sprite->setPosition(float(n % 20) * 38, float(n / 20) * 100);
        stage->addChild(sprite, n % 7);
        // Every fourth sprite gives 50 actions. Since n is then a multiple of four, endlessAction
        // picks the move and its reverse for each of them.
        if (n % 4 == 0) sprite->runAction(endlessAction(n));
    }
    DrawList list;
    // Counts frames within this call: frame 0 queues Began and later ones Moved for the same touch
    // id, with x wrapping to 0 after 699.
    int i = 0;
    for (auto _ : state) {
        // One touch event a frame, as while a finger drags a tool.
        director().queueTouch(i == 0 ? TouchPhase::Began : TouchPhase::Moved, 1,
                              {float(i % 700), 500});
        director().frame(1.0 / 60);
        list.clear();
        scene->visit(list, Affine{}, 255);
        benchmark::DoNotOptimize(list.quads.data());
        ++i;
    }
    director().reset();
}
BENCHMARK(BM_FullFrame200Nodes50Actions)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
