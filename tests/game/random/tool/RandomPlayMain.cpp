// mc_random_play: the random player, the kill run and the long play, run as long as asked.
//   --seed S [--events N] [--fresh]       one run; a fault is written as a replayable script
//   --minutes M [--jobs J] [--events N]   runs of N events from seed S on, on J threads, for M
//   minutes
//   --kills N [--jobs J]                  N kills in all, each thread on its own data folder
//   --long-play HOURS                     each scene for HOURS of simulated time, memory sampled
//   --replay FILE                         replays a written script and tells whether it still fails
//   --out DIR                             where fault scripts go (default: the build's
//   random-faults)
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/game/random/player/KillRun.h"
#include "tests/game/random/player/LongPlay.h"
#include "tests/game/random/player/RandomPlayer.h"
#include "tests/support/TreePaths.h"

using namespace game::random;

namespace {

struct Options {
    uint64_t seed = 1;
    long events = 2000;
    bool fresh = false;
    double minutes = 0;
    long runs = 0;  // with --runs: that many runs, however long they take
    int jobs = int(std::thread::hardware_concurrency());
    int kills = 0;
    double longPlayHours = 0;
    std::string replayFile;
    std::string out = std::string(tree::kBuildDir) + "/random-faults";
    std::string self;
};

[[noreturn]] void usage() {
    std::fprintf(
        stderr,
        "usage: mc_random_play [--seed S] [--events N] [--fresh] [--minutes M] "
        "[--runs N] [--jobs J] [--kills N] [--long-play HOURS] [--replay FILE] [--out DIR]\n");
    std::exit(2);
}

Options parse(int argc, char** argv) {
    Options o;
    o.self = argv[0];
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                usage();
            return argv[++i];
        };
        if (a == "--seed")
            o.seed = std::stoull(value());
        else if (a == "--events")
            o.events = std::stol(value());
        else if (a == "--fresh")
            o.fresh = true;
        else if (a == "--minutes")
            o.minutes = std::stod(value());
        else if (a == "--runs")
            o.runs = std::stol(value());
        else if (a == "--jobs")
            o.jobs = std::max(1, std::stoi(value()));
        else if (a == "--kills")
            o.kills = std::stoi(value());
        else if (a == "--long-play")
            o.longPlayHours = std::stod(value());
        else if (a == "--replay")
            o.replayFile = value();
        else if (a == "--out")
            o.out = value();
        else
            usage();
    }
    return o;
}

// One run; true when it found nothing.
bool runOnce(const Options& o, uint64_t seed, long& events, std::mutex& print) {
    RunOptions run;
    run.seed = seed;
    run.events = o.events;
    run.fresh = o.fresh || seed % 8 == 0;
    RunResult r = playRandomly(run);
    events += r.events;
    if (!r.fault)
        return true;
    const std::string script = writeFault(r, seed, o.out, o.self);
    std::lock_guard<std::mutex> lock(print);
    std::printf("FAULT seed %llu after %ld events: %s: %s\n  replay: %s --replay %s\n",
                (unsigned long long)seed, r.events, r.fault->kind.c_str(), r.fault->detail.c_str(),
                o.self.c_str(), script.c_str());
    return false;
}

int soak(const Options& o) {
    using Clock = std::chrono::steady_clock;  // how long to go on, never what happens in play
    const auto end = Clock::now() + std::chrono::duration<double>(o.minutes * 60);
    std::atomic<uint64_t> nextSeed{o.seed};
    std::atomic<long> events{0}, runs{0}, faults{0};
    std::mutex print;
    std::vector<std::thread> workers;
    auto more = [&] {
        return o.runs > 0 ? long(nextSeed.load() - o.seed) < o.runs : Clock::now() < end;
    };
    for (int j = 0; j < o.jobs; ++j)
        workers.emplace_back([&] {
            while (more()) {
                const uint64_t seed = nextSeed++;
                if (o.runs > 0 && long(seed - o.seed) >= o.runs)
                    break;
                long e = 0;
                faults += !runOnce(o, seed, e, print);
                events += e;
                ++runs;
            }
        });
    for (auto& w : workers)
        w.join();
    std::printf("random play: %ld events in %ld runs (seeds %llu to %llu), %ld faults\n",
                events.load(), runs.load(), (unsigned long long)o.seed,
                (unsigned long long)nextSeed.load() - 1, faults.load());
    return faults ? 1 : 0;
}

int kills(const Options& o) {
    std::atomic<int> total{0}, inFlight{0};
    std::mutex print;
    std::vector<std::string> faults;
    std::vector<std::thread> workers;
    const int jobs = std::min(o.jobs, o.kills);
    for (int j = 0; j < jobs; ++j)
        workers.emplace_back([&, j] {
            KillResult r = killRepeatedly(o.kills / jobs + (j < o.kills % jobs), o.seed + j);
            total += r.kills;
            inFlight += r.inFlight;
            std::lock_guard<std::mutex> lock(print);
            faults.insert(faults.end(), r.faults.begin(), r.faults.end());
        });
    for (auto& w : workers)
        w.join();
    for (const std::string& f : faults)
        std::printf("FAULT %s\n", f.c_str());
    std::printf(
        "kills: %d survived of %d (%d while a save was in flight), %zu faults; each time "
        "the file was whole and held the last drained save or a newer one\n",
        total.load() - int(faults.size()), total.load(), inFlight.load(), faults.size());
    return faults.empty() ? 0 : 1;
}

int longPlayReport(const Options& o) {
    bool flat = true;
    for (const MemoryTrace& t : longPlay(o.longPlayHours)) {
        if (!t.error.empty() || t.rssKb.size() < 2) {
            std::printf("%-12s %s\n", t.scene.c_str(),
                        t.error.empty() ? "too short" : t.error.c_str());
            flat = false;
            continue;
        }
        // The first stretch warms caches up; from then on the memory must not grow.
        const long first = t.rssKb[1 < t.rssKb.size() - 1 ? 1 : 0], last = t.rssKb.back();
        long peak = 0;
        for (long kb : t.rssKb)
            peak = std::max(peak, kb);
        const bool ok = last - first <= 1024 + first / 50;
        flat = flat && ok;
        std::printf(
            "%-12s rss %ld kB after the first stretch, %ld kB at the end, peak %ld kB: %s\n",
            t.scene.c_str(), first, last, peak, ok ? "flat" : "GROWS");
    }
    return flat ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = parse(argc, argv);
    std::mutex print;
    if (!o.replayFile.empty()) {
        GameArgs args;
        std::vector<std::string> commands;
        if (!readScript(o.replayFile, args, commands)) {
            std::fprintf(stderr, "cannot read %s\n", o.replayFile.c_str());
            return 2;
        }
        std::string log;
        auto f = replay(args, commands, &log);
        if (!f) {
            std::printf("no fault in %zu commands\n", commands.size());
            return 0;
        }
        std::printf("FAULT %s: %s\n%s", f->kind.c_str(), f->detail.c_str(), log.c_str());
        return 1;
    }
    if (o.kills > 0)
        return kills(o);
    if (o.longPlayHours > 0)
        return longPlayReport(o);
    if (o.minutes > 0 || o.runs > 0)
        return soak(o);
    long events = 0;
    const bool clean = runOnce(o, o.seed, events, print);
    std::printf("random play: %ld events, %s\n", events, clean ? "no fault" : "a fault");
    return clean ? 0 : 1;
}
