// Cost of one frame of a busy effect: the simulation step and the quads it hands to the renderer.
// The game's worst moment is five firework bursts at once, about a thousand particles.
#include <benchmark/benchmark.h>

#include "engine/core/ParticleEffect.h"

namespace {

using namespace engine;

// Filled to its maximum and kept there: every particle lives longer than the run, and the
// variances make every particle move, turn, grow and change colour.
RefPtr<ParticleEffect> fullEffect(int count) {
    ParticleConfig c;
    c.shape = EmitterShape::Circle;
    c.emitterRadius = 20;
    c.maxParticles = count;
    c.emissionRate = 1e5f;
    c.life = 1e6f;
    c.speed = 200;
    c.speedVariance = 100;
    c.angleVariance = 180;
    c.gravity = {0, -300};
    c.radialAccel = 10;
    c.startColorVariance = {0.4f, 0.4f, 0.4f, 0};
    c.endColor = ParticleColor{1, 1, 1, 0.5f};
    c.endSize = 8;
    c.startSpinVariance = 180;
    c.endSpin = 360;
    auto e = ParticleEffect::create(c);
    while (e->particleCount() < size_t(count))
        e->advance(1.0 / 60);
    return e;
}

void BM_Step(benchmark::State& state) {
    auto e = fullEffect(int(state.range(0)));
    for (auto _ : state)
        e->advance(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Step)->Arg(100)->Arg(1000)->Arg(10000);

void BM_Draw(benchmark::State& state) {
    auto e = fullEffect(int(state.range(0)));
    DrawList list;
    const Affine world{0.5f, 0, 0, 0.5f, 384, 512};
    for (auto _ : state) {
        list.clear();
        e->draw(list, world, 255);
        benchmark::DoNotOptimize(list.quads.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Draw)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
