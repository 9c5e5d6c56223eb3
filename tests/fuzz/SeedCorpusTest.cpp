/*
 * Replays stored fuzz seeds through their fuzz targets as ordinary tests, one parameterized case
 * per target. Each case lists the target's own seed folder, checks that enough files are there,
 * then feeds each file's bytes to the target, which must return 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/Targets.h"
#include "tests/support/TreePaths.h"

namespace {

namespace fs = std::filesystem;

struct Target {
    // Names both the seed folder and the test case, so it must be unique and hold only letters,
    // digits or underscores.
    const char* name;
    int (*run)(const uint8_t*, size_t);
    // Seeds a target must at least have: the built files it reads and the kept cases.
    size_t atLeast;
};

// Found by GoogleTest through the argument's namespace; without it a failing parameter prints as
// raw bytes.
void PrintTo(const Target& t, std::ostream* os) {
    *os << t.name;
}

class SeedCorpus : public ::testing::TestWithParam<Target> {};

std::vector<uint8_t> bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_P(SeedCorpus, EverySeedRunsCleanly) {
    const Target& t = GetParam();
    std::vector<fs::path> seeds;
    for (const auto& entry : fs::directory_iterator(fs::path(tree::kFuzzSeeds) / t.name))
        seeds.push_back(entry.path());
    // Directory order is unspecified; sorting makes runs repeatable.
    std::sort(seeds.begin(), seeds.end());
    // Without this minimum an empty folder would pass, as the loop would run nothing; picture
    // needs 28 + 175 = 203.
    EXPECT_GE(seeds.size(), t.atLeast);
    for (const fs::path& seed : seeds) {
        SCOPED_TRACE(seed.filename().string());
        std::vector<uint8_t> bytes = bytesOf(seed);
        // A crash or a sanitizer report ends the process, and the test with it.
        EXPECT_EQ(t.run(bytes.data(), bytes.size()), 0);
    }
    fuzz::quietLog();
}

INSTANTIATE_TEST_SUITE_P(Fuzz, SeedCorpus,
                         ::testing::Values(Target{"atlas", fuzz::atlas, 6},
                                           Target{"particles", fuzz::particles, 3},
                                           Target{"settings", fuzz::settings, 2},
                                           Target{"script", fuzz::script, 2},
                                           Target{"picture", fuzz::picture, 28 + 175}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
