// Start to title on the device path (pictures decoded ahead and uploaded as they arrive, every
// frame drawn), with PNG and with ASTC textures, on 1, 2 and all cores. Every run is a fresh
// process of this executable, pinned to its cores before anything starts, so that its peak
// resident memory is that run's alone and no file or driver state carries over in memory.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/OffscreenContext.h"
#include "host/common/SceneLookup.h"
#include "host/headless/HeadlessHost.h"
#include "tests/support/TreePaths.h"

extern char** environ;

namespace {

constexpr int kMaxFrames = 600;

bool pinToCores(int cores) {
    cpu_set_t allowed, pinned;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return false;
    CPU_ZERO(&pinned);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &pinned);
            ++taken;
        }
    return sched_setaffinity(0, sizeof pinned, &pinned) == 0;
}

double cpuSeconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// One start in this process: prints the seconds to the title's first frame, the texture bytes
// resident then, the peak resident memory, and the CPU seconds of the frame thread and of the whole
// process over the start. On a loaded machine the wall time mostly waits for a core; the CPU times
// show the work itself.
int runChild(int cores, bool astc) {
    if (!pinToCores(cores))
        return 3;
    // The extension goes from the context itself, as on a GPU without it.
    if (!astc)
        setenv("MESA_EXTENSION_OVERRIDE", "-GL_KHR_texture_compression_astc_ldr", 1);
    engine::LogBuffer::shared().setEcho(false);
    // A device has its display and driver up before the game starts; so does this run.
    engine::OffscreenContext warm(16, 16);
    if (!warm.ok())
        return 4;

    host::Options options;
    options.headless = true;
    options.decodeAhead = true;
    options.script = "-";
    options.resourceRoot = tree::kResourceRoot;
    auto start = std::chrono::steady_clock::now();
    double frameCpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    double allCpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    host::HeadlessHost game(options, host::gameHooks());
    int frames = 0;
    while (host::runningSceneName() != "MainScene" && frames++ < kMaxFrames)
        game.execute("frames 1", 0);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    frameCpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - frameCpu;
    allCpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - allCpu;
    if (frames > kMaxFrames)
        return 5;
    nlohmann::json textures = game.snapshot()["textures"];
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.6f %zu %zu %ld %.6f %.6f\n", seconds, textures["bytes"].get<size_t>(),
                textures["count"].get<size_t>(), usage.ru_maxrss, frameCpu, allCpu);
    return 0;
}

struct ChildResult {
    double seconds = 0;
    double textureMB = 0, textures = 0, peakMB = 0;
    double frameCpuMs = 0, allCpuMs = 0;
};

bool spawnChild(int cores, bool astc, ChildResult& out, std::string& why) {
    std::string coreArg = std::to_string(cores);
    const char* format = astc ? "astc" : "png";
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) {
        why = "cannot find this executable";
        return false;
    }
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        why = "no pipe";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    char* argv[] = {self, const_cast<char*>("--child"), coreArg.data(), const_cast<char*>(format),
                    nullptr};
    pid_t pid = 0;
    int err = posix_spawn(&pid, self, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string text;
    char buf[256];
    for (ssize_t n; err == 0 && (n = read(pipeFds[0], buf, sizeof buf)) > 0;)
        text.append(buf, size_t(n));
    close(pipeFds[0]);
    if (err != 0) {
        why = std::string("cannot start a run: ") + std::strerror(err);
        return false;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        why = "the run failed with status " + std::to_string(status);
        return false;
    }
    std::istringstream in(text);
    double bytes = 0, count = 0, peakKB = 0, frameCpu = 0, allCpu = 0;
    if (!(in >> out.seconds >> bytes >> count >> peakKB >> frameCpu >> allCpu)) {
        why = "the run printed no figures";
        return false;
    }
    out.textureMB = bytes / 1048576.0;
    out.textures = count;
    out.peakMB = peakKB / 1024.0;
    out.frameCpuMs = frameCpu * 1e3;
    out.allCpuMs = allCpu * 1e3;
    return true;
}

void BM_StartToTitle(benchmark::State& state, bool astc) {
    int cores = int(state.range(0));
    ChildResult r, worst;
    std::string why;
    for (auto _ : state) {
        if (!spawnChild(cores, astc, r, why)) {
            state.SkipWithError(why.c_str());
            return;
        }
        state.SetIterationTime(r.seconds);
        worst.peakMB = std::max(worst.peakMB, r.peakMB);
    }
    state.counters["cores"] = cores;
    state.counters["textures"] = r.textures;
    state.counters["texture_MB"] = r.textureMB;
    state.counters["peak_RSS_MB"] = worst.peakMB;
    state.counters["frame_cpu_ms"] = r.frameCpuMs;
    state.counters["all_cpu_ms"] = r.allCpuMs;
}

void BM_StartToTitlePng(benchmark::State& state) {
    BM_StartToTitle(state, false);
}
void BM_StartToTitleAstc(benchmark::State& state) {
    BM_StartToTitle(state, true);
}

int allCores() {
    cpu_set_t set;
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

void coreCounts(benchmark::internal::Benchmark* b) {
    for (int n : {1, 2, allCores()})
        b->Arg(n);
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
}

BENCHMARK(BM_StartToTitlePng)->Apply(coreCounts);
BENCHMARK(BM_StartToTitleAstc)->Apply(coreCounts);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return runChild(std::atoi(argv[2]), std::strcmp(argv[3], "astc") == 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
