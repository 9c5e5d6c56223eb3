// Game seconds per wall second of a whole play by the bot from a fresh save: the headless game
// and the bot's look-ups together, as a bot test pays for them.
#include <benchmark/benchmark.h>

#include "tests/game/bot/WholeGame.h"
#include "tests/support/TempDir.h"

namespace {

using game::bot::Bot;

void BM_WholeGamePlay(benchmark::State& state) {
    double gameSeconds = 0;
    for (auto _ : state) {
        testsupport::TempDir data{"meadow-bench"};
        Bot bot(game::bot::gameExecutable(), {"--data", data.str(), "--resources",
                                              std::string(MC_BUILD_DIR) + "/resources"});
        const std::string failed = game::bot::playThrough(bot);
        if (!failed.empty()) {
            state.SkipWithError(failed.c_str());
            return;
        }
        gameSeconds += bot.look()["time"].get<double>();
        bot.quit();
    }
    state.counters["game_s_per_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["game_s"] = gameSeconds / double(state.iterations());
}
BENCHMARK(BM_WholeGamePlay)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
