// The frame-cost report: the whole game played by the bot, several times on each path, each run
// with `--costs`, and per scene the spread (min / median / max over the runs) of
//   game-logic µs per frame, median and worst (frames that build a scene or save aside; headless,
//   nothing drawn), the scene's builds and saves (worst), and, drawn on the device path with and
//   without ASTC: draw calls and texture switches (median, worst), resident texture MiB and the
//   process's resident MiB after the scene's frames (worst), with the peak RSS of the whole play.
//   frame_costs [--runs N] [--game BUILD] [--script FILE] [--path logic|png|astc]
// --path plays that path alone (the logic figures want many quiet runs, the drawn ones are slow).
// The logic path also lines its runs up frame by frame (the bot plays the same frames each time)
// and takes each frame's fastest run, which strips what the machine did meanwhile: "each frame's
// min" gives that profile's median and worst.
// --script writes the first play as a headless script that takes a screenshot at each of the
// bot's marks, for comparing what the player sees before and after a change.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/game/bot/WholeGame.h"
#include "tests/support/TempDir.h"
#include "tests/support/TreePaths.h"

namespace {

using nlohmann::json;

struct Path {
    const char* name;
    bool draw;
    bool astc;
};
const Path kPaths[] = {{"logic", false, false}, {"png", true, false}, {"astc", true, true}};

// One figure of one scene, over the runs.
using Figures = std::map<std::string, std::map<std::string, std::vector<double>>>;
// Each run's logic µs per frame of one scene, in order.
using FrameRuns = std::map<std::string, std::vector<std::vector<double>>>;

std::string scriptOut;

json play(const std::string& build, const Path& path, std::string& failed) {
    testsupport::TempDir data{"meadow-costs"};
    std::string report = data.str() + "/costs.json";
    std::vector<std::string> args = {
        "--data", data.str() + "/save", "--resources", build + "/resources", "--costs", report};
    if (path.draw)
        args.push_back("--decode-ahead");
    // Mesa reads the override as the game makes its context: the PNG path is a GPU without ASTC.
    if (!path.astc)
        setenv("MESA_EXTENSION_OVERRIDE", "-GL_KHR_texture_compression_astc_ldr", 1);
    game::bot::Bot bot(build + "/host/app/meadow-clinic", args);
    unsetenv("MESA_EXTENSION_OVERRIDE");
    failed = game::bot::playThrough(bot);
    if (failed.empty() && !scriptOut.empty()) {
        std::ofstream(scriptOut) << bot.script(60);
        scriptOut.clear();
    }
    bot.quit();
    std::ifstream in(report);
    if (!in) {
        failed = "no report written";
        return nullptr;
    }
    return json::parse(in);
}

double worstOf(const json& list) {
    double w = 0;
    for (const json& v : list)
        w = std::max(w, v.get<double>());
    return w;
}

void collect(const json& report, const Path& path, Figures& out, FrameRuns& frames,
             std::vector<std::string>& order) {
    for (const json& s : report["scenes"]) {
        std::string scene = s["scene"];
        if (std::find(order.begin(), order.end(), scene) == order.end())
            order.push_back(scene);
        auto& f = out[scene];
        if (!path.draw) {
            frames[scene].push_back(s["logicFramesUs"].get<std::vector<double>>());
            if (s["logicUs"].is_object()) {
                f["logic median us"].push_back(s["logicUs"]["median"]);
                f["logic worst us"].push_back(s["logicUs"]["worst"]);
            }
            if (s["waitedUs"].is_object())
                f["waited on the loaders, worst us"].push_back(s["waitedUs"]["worst"]);
            if (!s["buildsUs"].empty()) {
                f["first build us"].push_back(s["buildsUs"][0]);
                f["build worst us"].push_back(worstOf(s["buildsUs"]));
            }
            if (!s["savesUs"].empty())
                f["save worst us"].push_back(worstOf(s["savesUs"]));
            continue;
        }
        std::string p = path.name;
        if (s["drawCalls"].is_object()) {
            f[p + " draw calls median"].push_back(s["drawCalls"]["median"]);
            f[p + " draw calls worst"].push_back(s["drawCalls"]["worst"]);
            f[p + " switches median"].push_back(s["textureSwitches"]["median"]);
            f[p + " switches worst"].push_back(s["textureSwitches"]["worst"]);
        }
        f[p + " texture MiB"].push_back(s["textureMiB"]);
        f[p + " resident MiB"].push_back(s["residentMiB"]);
    }
    out["(whole play)"][std::string(path.name) + " peak RSS MiB"].push_back(report["peakRssMiB"]);
}

// Per scene, each frame's fastest run; a scene whose runs played a different number of frames
// (which a deterministic play never does) is left out, and said so.
void eachFramesMin(const FrameRuns& frames, Figures& out) {
    for (const auto& [scene, runs] : frames) {
        if (runs.empty() || runs[0].empty())
            continue;
        if (std::any_of(runs.begin(), runs.end(),
                        [&](const std::vector<double>& r) { return r.size() != runs[0].size(); })) {
            std::cerr << "frame_costs: " << scene
                      << " played a different number of frames per run\n";
            continue;
        }
        std::vector<double> fastest = runs[0];
        for (const std::vector<double>& r : runs)
            for (size_t i = 0; i < r.size(); ++i)
                fastest[i] = std::min(fastest[i], r[i]);
        std::sort(fastest.begin(), fastest.end());
        out[scene]["each frame's min: median us"] = {fastest[fastest.size() / 2]};
        out[scene]["each frame's min: worst us"] = {fastest.back()};
    }
}

std::string spread(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    char text[96];
    std::snprintf(text, sizeof text, "%.1f / %.1f / %.1f", v.front(), v[v.size() / 2], v.back());
    return text;
}

void print(const Figures& figures, const std::vector<std::string>& order, int runs) {
    std::cout << "frame costs, min / median / max over " << runs << " runs\n\n";
    std::vector<std::string> scenes = order;
    scenes.push_back("(whole play)");
    for (const std::string& scene : scenes) {
        auto it = figures.find(scene);
        if (it == figures.end())
            continue;
        std::cout << "## " << scene << "\n";
        for (const auto& [figure, values] : it->second)
            std::printf("  %-28s %s\n", figure.c_str(), spread(values).c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 3;
    std::string build = tree::kBuildDir;
    std::string only;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--game") == 0)
            build = argv[i + 1];
        else if (std::strcmp(argv[i], "--script") == 0)
            scriptOut = argv[i + 1];
        else if (std::strcmp(argv[i], "--path") == 0)
            only = argv[i + 1];
    }
    if (!std::filesystem::exists(build + "/host/app/meadow-clinic")) {
        std::cerr << "frame_costs: no game built in " << build << "\n";
        return 2;
    }
    if (!only.empty() && std::none_of(std::begin(kPaths), std::end(kPaths),
                                      [&](const Path& p) { return only == p.name; })) {
        std::cerr << "frame_costs: no path called " << only << " (logic, png, astc)\n";
        return 2;
    }
    Figures figures;
    FrameRuns frames;
    std::vector<std::string> order;
    for (const Path& path : kPaths) {
        if (!only.empty() && only != path.name)
            continue;
        for (int r = 0; r < runs; ++r) {
            std::string failed;
            json report = play(build, path, failed);
            if (!failed.empty()) {
                std::cerr << "frame_costs: the " << path.name << " play failed: " << failed << "\n";
                return 1;
            }
            collect(report, path, figures, frames, order);
        }
    }
    eachFramesMin(frames, figures);
    print(figures, order, runs);
    return 0;
}
