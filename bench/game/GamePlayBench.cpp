// Game seconds per wall second of a whole play by the bot from a fresh save: the headless game
// and the bot's look-ups together, as a bot test pays for them. `--game BUILD` plays against the
// game of another build (the sanitizer build, as the bot tests run it); by default this one's.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "tests/game/bot/WholeGame.h"
#include "tests/support/TempDir.h"
#include "tests/support/TreePaths.h"

namespace {

using game::bot::Bot;

std::string gameBuild = tree::kBuildDir;

void BM_WholeGamePlay(benchmark::State& state) {
    double gameSeconds = 0;
    for (auto _ : state) {
        testsupport::TempDir data{"meadow-bench"};
        Bot bot(gameBuild + "/host/app/meadow-clinic",
                {"--data", data.str(), "--resources", gameBuild + "/resources"});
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

// Takes `--game BUILD` out of the arguments before the benchmark library reads them.
bool takeGameBuild(int& argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--game") != 0)
            continue;
        if (i + 1 == argc) {
            std::cerr << "bench_game: --game needs a build folder\n";
            return false;
        }
        gameBuild = argv[i + 1];
        for (int j = i; j + 2 <= argc; ++j)
            argv[j] = argv[j + 2];
        argc -= 2;
        break;
    }
    if (!std::filesystem::exists(gameBuild + "/host/app/meadow-clinic")) {
        std::cerr << "bench_game: no game built in " << gameBuild << "\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (!takeGameBuild(argc, argv))
        return 2;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
