/*
 * Sorts the cost of each frame into lists kept per scene, and boils them down to medians and worst
 * values in report(). add() runs once per frame and only appends or keeps a maximum; sorting waits
 * for the report. The two memory readers at the end take the process's figures from Linux's /proc.
 */
#include "host/headless/FrameCosts.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace host {

namespace {

constexpr double kMiB = 1024.0 * 1024.0;

// Takes a copy because it sorts, so the caller's list stays in frame order. An even count gives
// the upper middle value: 1, 2, 3, 4 has median 3. An empty list becomes null.
template <typename T>
nlohmann::json medianWorst(std::vector<T> v) {
    if (v.empty())
        return nullptr;
    std::sort(v.begin(), v.end());
    return {{"median", v[v.size() / 2]}, {"worst", v.back()}};
}

// Microseconds to one decimal: 0.00123456 s becomes 12346 tenths, then 1234.6.
double micro(double seconds) {
    return double(int64_t(seconds * 1e7 + 0.5)) / 10;
}

}  // namespace

void FrameCosts::add(const std::string& scene, const engine::FrameTimes& times, bool saved,
                     bool drawn, const FrameDraw& draw) {
    // The map sorts by name, so order_ keeps the order of first appearance. A scene that comes
    // back adds to its old entry.
    auto [it, fresh] = scenes_.try_emplace(scene);
    if (fresh)
        order_.push_back(scene);
    Scene& s = it->second;
    // The game's own time: a wait on the loaders is the headless timeline's, not the game's.
    double us = micro(times.logic - times.waited);
    s.waits.push_back(micro(times.waited));
    // A frame that builds a scene or saves is counted on its own, not among the scene's frames.
    if (times.sceneChanged)
        s.builds.push_back(us);
    else if (saved)
        s.saves.push_back(us);
    else
        s.logic.push_back(us);
    if (drawn) {
        // Strictly greater, so the first of equally busy frames is kept. worstCalls starts at -1,
        // so even a frame with no calls replaces the null with an empty list.
        if (draw.batches && draw.calls > s.worstCalls) {
            s.worstCalls = draw.calls;
            s.busiest = nlohmann::json::array();
            for (const DrawnBatch& b : *draw.batches) {
                std::string names;
                for (const std::string& t : b.textures)
                    names += (names.empty() ? "" : "+") + t;
                s.busiest.push_back(names + " x" + std::to_string(b.quads));
            }
        }
        s.calls.push_back(draw.calls);
        s.switches.push_back(draw.textureSwitches);
        s.textureBytes = std::max(s.textureBytes, draw.textureBytes);
        // Only where drawn: a read of /proc between two timed frames would cool the next one.
        s.residentMiB = std::max(s.residentMiB, residentMiB());
    }
}

nlohmann::json FrameCosts::report() const {
    nlohmann::json scenes = nlohmann::json::array();
    for (const std::string& name : order_) {
        const Scene& s = scenes_.at(name);
        scenes.push_back({{"scene", name},
                          {"frames", s.logic.size() + s.builds.size() + s.saves.size()},
                          {"logicUs", medianWorst(s.logic)},
                          {"logicFramesUs", s.logic},
                          {"buildsUs", s.builds},
                          {"savesUs", s.saves},
                          {"waitedUs", medianWorst(s.waits)},
                          {"drawCalls", medianWorst(s.calls)},
                          {"textureSwitches", medianWorst(s.switches)},
                          {"busiestBatches", s.busiest},
                          {"textureMiB", double(s.textureBytes) / kMiB},
                          {"residentMiB", s.residentMiB}});
    }
    return {{"scenes", scenes}, {"peakRssMiB", peakResidentMiB()}};
}

double peakResidentMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The line gives kibibytes after its six-character label: 20480 kB is 20 MiB.
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

double residentMiB() {
    // statm: total size, then the resident pages.
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    if (!(statm >> size >> resident))
        return 0;
    // statm counts pages: 5120 pages of 4096 bytes make 20 MiB.
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / kMiB;
}

}  // namespace host
