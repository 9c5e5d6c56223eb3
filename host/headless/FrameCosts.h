#pragma once
// What each frame of a headless run cost, kept per scene and written out as one JSON report when
// the run ends (`--costs FILE`): game-logic time per frame, the frames that built a scene or saved
// the settings on their own, draw calls, texture switches and resident texture bytes, the
// process's resident memory at each scene's drawn frames, and its peak resident memory.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Director.h"

namespace host {

// One draw call: the names of the textures it reads ("" for untextured quads) and its quads.
struct DrawnBatch {
    std::vector<std::string> textures;
    uint32_t quads = 0;
};

struct FrameDraw {
    int calls = 0;
    int textureSwitches = 0;
    size_t textureBytes = 0;
    // Each draw call, in drawing order.
    const std::vector<DrawnBatch>* batches = nullptr;
};

class FrameCosts {
  public:
    // One frame, in the scene running after it. `drawn` is false where nothing was drawn.
    void add(const std::string& scene, const engine::FrameTimes& times, bool saved, bool drawn,
             const FrameDraw& draw);

    // Per scene, in the order the scenes first ran: frames, logic µs (median, worst; builds and
    // saves aside; waits on the loaders left out) and each of those frames' in order, each build
    // and each save in µs, the waits on the loaders (median, worst, over every frame), draw calls
    // and texture switches (median, worst) with the batches of the first frame with the most calls,
    // resident texture MiB (worst), the process's resident MiB after its drawn frames (worst); and
    // the peak RSS in MiB.
    nlohmann::json report() const;

  private:
    struct Scene {
        std::vector<double> logic, builds, saves, waits;
        std::vector<int> calls, switches;
        nlohmann::json busiest;
        int worstCalls = -1;
        size_t textureBytes = 0;
        double residentMiB = 0;
    };
    std::vector<std::string> order_;
    std::map<std::string, Scene> scenes_;
};

// The process's peak resident set so far, and its resident set now, in MiB (0 where /proc is not
// there).
double peakResidentMiB();
double residentMiB();

}  // namespace host
