// Building the same sources twice, in separate processes, gives the same bytes: nothing may depend
// on the time, the order files are listed in, or memory left over from earlier work.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "tests/support/TreePaths.h"
#include "tools/assetbuild/Files.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

int run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<fs::path> svgsIn(const fs::path& dir, size_t limit) {
    std::vector<fs::path> out;
    if (fs::is_directory(dir))
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".svg")
                out.push_back(e.path());
    std::sort(out.begin(), out.end());
    if (out.size() > limit)
        out.resize(limit);
    return out;
}

// The sources one build uses: the fixture atlas, picture and recipes, and a few of the real
// atlases' frames and real recipes, so the real art's features (text, gradients) are covered.
struct Sources {
    std::map<std::string, std::vector<fs::path>> atlases;
    std::vector<fs::path> pictures, recipes;
};

Sources gather() {
    Sources s;
    fs::path fixtures = tree::kFixtures;
    s.atlases["demo"] = svgsIn(fixtures / "art/atlas/demo", 100);
    s.pictures = svgsIn(fixtures / "art/pictures/UI", 100);
    s.recipes = {fixtures / "noisy.wav.synth", fixtures / "noisy.mp3.synth"};
    fs::path assets = fs::path(tree::kSourceDir) / "assets";
    for (const char* atlas : {"mainmap", "stage1", "stage3"}) {
        auto svgs = svgsIn(assets / "art/atlas" / atlas, 4);
        if (!svgs.empty())
            s.atlases[atlas] = svgs;
    }
    for (const char* r : {"win.mp3.synth", "getMifeng.wav.synth"})
        if (fs::exists(assets / "sounds" / r))
            s.recipes.push_back(assets / "sounds" / r);
    return s;
}

void build(const Sources& s, const fs::path& out) {
    for (const auto& [atlas, svgs] : s.atlases) {
        std::vector<std::string> pack = {tree::kPackAtlas, atlas + ".png",
                                         (out / (atlas + ".png")).string(),
                                         (out / (atlas + ".plist")).string()};
        for (const fs::path& svg : svgs) {
            fs::path frame = out / "cache" / atlas / (svg.stem().string() + ".frame");
            ASSERT_EQ(run({tree::kRasterize, "frame", svg.string(), frame.string()}), 0) << svg;
            pack.push_back(frame.string());
        }
        // Reversed on one of the two runs' command lines would be a real build's glob order
        // changing; the packer must not care.
        if (out.filename() == "second")
            std::reverse(pack.begin() + 4, pack.end());
        ASSERT_EQ(run(pack), 0) << atlas;
    }
    for (const fs::path& svg : s.pictures)
        ASSERT_EQ(run({tree::kRasterize, "picture", svg.string(),
                       (out / (svg.stem().string() + ".png")).string()}),
                  0)
            << svg;
    for (const fs::path& r : s.recipes)
        ASSERT_EQ(run({tree::kSynth, r.string(), (out / r.stem()).string()}), 0) << r;
}

std::map<std::string, std::vector<uint8_t>> filesUnder(const fs::path& root) {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file())
            continue;
        std::string error;
        auto& bytes = files[fs::relative(e.path(), root).string()];
        EXPECT_TRUE(assetbuild::readFile(e.path().string(), bytes, error)) << error;
    }
    return files;
}

TEST(Determinism, TwoBuildsOfTheSameSourcesAreByteForByteEqual) {
    fs::path tmp =
        fs::temp_directory_path() / ("mc_assets_determinism_" + std::to_string(getpid()));
    fs::remove_all(tmp);
    Sources s = gather();
    build(s, tmp / "first");
    build(s, tmp / "second");
    auto first = filesUnder(tmp / "first"), second = filesUnder(tmp / "second");
    fs::remove_all(tmp);
    ASSERT_GE(first.size(), s.atlases.size() * 2 + s.pictures.size() + s.recipes.size());
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [name, bytes] : first) {
        auto it = second.find(name);
        ASSERT_NE(it, second.end()) << name;
        EXPECT_TRUE(bytes == it->second) << name << " differs between the two builds";
    }
}

}  // namespace
