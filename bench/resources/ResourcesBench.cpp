// Decoding the loading scene's 28 full-screen pictures: the background loader against one thread,
// and libspng against libpng on the same files.
#include <benchmark/benchmark.h>
#include <png.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/core/Log.h"
#include "engine/resources/Png.h"
#include "engine/resources/TextureLoader.h"

namespace {

constexpr int kPictures = 28;
constexpr int kWidth = 1536, kHeight = 2048;

// Something like a painted background: soft gradients, a few hard-edged opaque shapes and a
// translucent vignette, so the compressor meets both smooth and busy areas.
engine::Image paint(int seed) {
    engine::Image img;
    img.width = kWidth;
    img.height = kHeight;
    // Four bytes per pixel make 12,582,912 bytes a picture, about 352 MB for all 28.
    img.rgba.resize(size_t(kWidth) * kHeight * 4);
    struct Disc {
        float x, y, r;
        uint8_t c[3];
    } discs[12];
    // The state is local and depends only on the seed, so each picture has the same pixels on
    // every run, whichever thread paints it.
    uint32_t s = 2654435761u * uint32_t(seed + 1);
    // Unsigned arithmetic wraps at 32 bits by design. The shift drops the lowest bits, which
    // repeat after very short periods in a generator of this kind.
    auto next = [&s] { return (s = s * 1664525u + 1013904223u) >> 8; };
    for (Disc& d : discs) {
        d.x = float(next() % kWidth);
        d.y = float(next() % kHeight);
        d.r = float(60 + next() % 300);
        for (uint8_t& c : d.c)
            c = uint8_t(next());
    }
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &img.rgba[(size_t(y) * kWidth + size_t(x)) * 4];
            // The gradients stay within a byte: red is largest on the last row of picture 27, at
            // 40 + 149 + 27 = 216.
            p[0] = uint8_t(40 + 150 * y / kHeight + seed);
            p[1] = uint8_t(120 + 100 * x / kWidth);
            p[2] = uint8_t(200 - 80 * (x + y) / (kWidth + kHeight));
            p[3] = 255;
            // There is no break, so where discs overlap the last one in the array wins.
            for (const Disc& d : discs) {
                float dx = float(x) - d.x, dy = float(y) - d.y;
                if (dx * dx + dy * dy < d.r * d.r) {
                    p[0] = d.c[0];
                    // The sum wraps past 255: a base of 240 at x = 20 gives 260, stored as 4,
                    // which adds another hard edge to the stripes.
                    p[1] = uint8_t(d.c[1] + (x & 31));  // a stripe texture inside each shape
                    p[2] = d.c[2];
                }
            }
            float ex = float(x) / kWidth - 0.5f, ey = float(y) / kHeight - 0.5f;
            float edge = std::sqrt(ex * ex + ey * ey);
            // Alpha falls by 2000 per unit of distance: the middle of a side, at 0.5, gets about
            // 155, and beyond about 0.58 it is 0. The clamp matters in the corners, at about 0.71,
            // where the value would be negative and could not be converted to a byte.
            if (edge > 0.45f)
                p[3] = uint8_t(std::fmax(0.f, 255.f - (edge - 0.45f) * 2000.f));
        }
    return img;
}

// Owns a temporary folder of generated PNG files: the constructor fills it and the destructor
// deletes it.
struct Pictures {
    std::string root;
    std::vector<std::string> names, paths;
    size_t bytes = 0;

    Pictures() {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a string literal.
        char tmpl[] = "/tmp/mc-bench-resources-XXXXXX";
        root = mkdtemp(tmpl);
        std::vector<std::thread> workers;
        // Both lists are complete before a worker starts, because a later push_back could move the
        // strings while a thread reads them.
        for (int i = 0; i < kPictures; ++i) {
            names.push_back("picture" + std::to_string(i) + ".png");
            paths.push_back(root + "/" + names.back());
        }
        for (int i = 0; i < kPictures; ++i)
            workers.emplace_back([this, i] {
                std::string why;
                if (!engine::writePng(paths[size_t(i)], paint(i), why))
                    std::abort();
            });
        for (auto& w : workers)
            w.join();
        // Sizes are read only after every worker has joined, when all files are fully written.
        for (const auto& p : paths)
            bytes += std::filesystem::file_size(p);
    }
    ~Pictures() {
        std::error_code ec;
        // The overload with an error code reports a failed removal without throwing, which matters
        // inside a destructor.
        std::filesystem::remove_all(root, ec);
    }
};

// Built on the first call and shared by all benchmarks; the folder goes when the static is
// destroyed at normal exit.
Pictures& pictures() {
    static Pictures p;
    return p;
}

void report(benchmark::State& state) {
    state.counters["pictures"] = kPictures;
    // Compressed bytes on disk, not decoded pixels, in units of a million bytes.
    state.counters["MB_in"] = double(pictures().bytes) / 1e6;
    state.SetItemsProcessed(int64_t(state.iterations()) * kPictures);
}

void BM_SpngOneThread(benchmark::State& state) {
    Pictures& pics = pictures();
    for (auto _ : state)
        for (const std::string& path : pics.paths) {
            engine::Image img;
            std::string why;
            if (!engine::decodePng(path, img, why))
                state.SkipWithError(why.c_str());
            benchmark::DoNotOptimize(img.rgba.data());
        }
    report(state);
}

void BM_LibpngOneThread(benchmark::State& state) {
    Pictures& pics = pictures();
    for (auto _ : state)
        for (const std::string& path : pics.paths) {
            std::vector<uint8_t> bytes;
            std::string why;
            // Reading the file is timed here too, to match the path overload of decodePng used in
            // BM_SpngOneThread.
            engine::readFileBytes(path, bytes, why);
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
                state.SkipWithError(image.message);
            // Set after the header is read, since that call fills in the file's own format, and
            // before PNG_IMAGE_SIZE, which computes the buffer size from it.
            image.format = PNG_FORMAT_RGBA;
            std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
            if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
                state.SkipWithError(image.message);
            png_image_free(&image);
            benchmark::DoNotOptimize(rgba.data());
        }
    report(state);
}

// The machine's own limit: every core decoding from memory with nothing else going on.
void BM_SpngAllCoresBare(benchmark::State& state) {
    Pictures& pics = pictures();
    // Files are loaded before the timed loop, so only decoding, thread start and join are
    // measured.
    std::vector<std::vector<uint8_t>> files(pics.paths.size());
    for (size_t i = 0; i < files.size(); ++i) {
        std::string why;
        engine::readFileBytes(pics.paths[i], files[i], why);
    }
    for (auto _ : state) {
        // One slot per file, sized up front, lets the threads write their results without a lock.
        std::vector<engine::Image> out(files.size());
        std::atomic<size_t> next{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < state.range(0); ++t)
            threads.emplace_back([&] {
                std::string why;
                // The atomic increment hands each index to exactly one thread; a thread stops when
                // it draws an index past the last file, so faster threads take more pictures.
                for (size_t i; (i = next++) < files.size();)
                    engine::decodePng(files[i].data(), files[i].size(), out[i], why);
            });
        for (auto& t : threads)
            t.join();
        // Freeing the decoded pixels is kept off the clock, as in loaderRun.
        state.PauseTiming();
        out.clear();
        state.ResumeTiming();
    }
    state.counters["threads"] = double(state.range(0));
    report(state);
}

// The whole background load as the loading scene sees it: 28 requests, workers started, every
// picture decoded and handed over on this thread.
void loaderRun(benchmark::State& state, bool decode) {
    Pictures& pics = pictures();
    engine::SearchPaths paths(pics.root);
    for (auto _ : state) {
        // A new cache and loader for each iteration, so no picture is already there from the
        // iteration before.
        auto cache = std::make_unique<engine::TextureCache>(paths);
        auto loader =
            std::make_unique<engine::TextureLoader>(paths, *cache, unsigned(state.range(0)));
        loader->setDecodeAhead(decode);
        int done = 0;
        for (const std::string& n : pics.names)
            loader->loadAsync(n, nullptr, [&](engine::Texture*) { ++done; });
        // Waits for the workers first, then calls deliver until it returns false, so that all 28
        // callbacks should have counted before the check.
        loader->waitIdle();
        while (loader->deliver()) {
        }
        if (done != kPictures)
            state.SkipWithError("a picture did not complete");
        // In the game the pixels go to the renderer; freeing 350 MB here is not part of loading.
        state.PauseTiming();
        // The loader goes first because it was built with a reference to the cache.
        loader.reset();
        cache.reset();
        state.ResumeTiming();
    }
    state.counters["threads"] = double(state.range(0));
    report(state);
}

void BM_LoaderDecodeAhead(benchmark::State& state) {
    loaderRun(state, true);
}
void BM_LoaderHeaderOnly(benchmark::State& state) {
    loaderRun(state, false);
}

// hardware_concurrency may return 0 when the count is unknown, hence the floor of one thread.
const int kCores = int(std::max(1u, std::thread::hardware_concurrency()));

BENCHMARK(BM_SpngOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibpngOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
// Real time is used because the work happens on worker threads, which the main thread's CPU time
// would miss.
BENCHMARK(BM_LoaderDecodeAhead)
    ->Arg(1)
    ->Arg(4)
    ->Arg(kCores)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SpngAllCoresBare)->Arg(kCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoaderHeaderOnly)->Arg(kCores)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// A main of its own, in place of BENCHMARK_MAIN, so that the pictures exist before the first
// benchmark starts.
int main(int argc, char** argv) {
    engine::LogBuffer::shared().setEcho(true);
    benchmark::Initialize(&argc, argv);
    pictures();  // generated once, outside every timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
