#pragma once
// Long play: each scene of the table left running for simulated hours, the game's resident
// memory sampled as it goes. It must stay flat.
#include <string>
#include <vector>

namespace game::random {

struct MemoryTrace {
    std::string scene;
    std::vector<long> rssKb;  // one sample every `minutesPerSample` simulated minutes
    std::string error;        // set when the scene could not be reached
};

std::vector<MemoryTrace> longPlay(double hours, int minutesPerSample = 10);

}  // namespace game::random
