// The cost a saving frame pays: the store's set call, with the file written on the frame thread
// (as the web build does, and as every host did before) or handed to the writer thread. The
// writer is idle at the start of every saving frame, as it is in play, where saves come seconds
// apart.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/settings/SettingsStore.h"

namespace {

void savingFrame(benchmark::State& state, engine::SettingsStore::Writes writes) {
    engine::LogBuffer::shared().setEcho(false);
    // Next to the build, on the disk the game's data folder would be on, not in a memory file
    // system.
    std::string dir = std::filesystem::current_path() / "settings-bench-XXXXXX";
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no folder for the settings");
        return;
    }
    {
        engine::SettingsStore store(writes);
        store.open(dir);
        for (int stage = 1; stage <= 5; ++stage)
            store.setInt("Stage" + std::to_string(stage) + "State", 1);
        bool voice = false;
        for (auto _ : state) {
            store.setBool("VoiceState", voice);
            voice = !voice;
            state.PauseTiming();
            store.drain();
            state.ResumeTiming();
        }
    }
    std::filesystem::remove_all(dir);
}

void BM_SavingFrameWritesOnTheFrameThread(benchmark::State& state) {
    savingFrame(state, engine::SettingsStore::Writes::Inline);
}
void BM_SavingFrameHandsToTheWriter(benchmark::State& state) {
    savingFrame(state, engine::SettingsStore::Writes::Background);
}
// A fixed count: the writer's own time is left out of the second, and a run until the measured
// time adds up would write to the disk for minutes.
BENCHMARK(BM_SavingFrameWritesOnTheFrameThread)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_SavingFrameHandsToTheWriter)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
