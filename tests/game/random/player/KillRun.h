#pragma once
// The game killed with SIGKILL at random moments, many a time while the sound switch's save is
// in flight, on one data folder: each start must find every acknowledged value, a store that was
// not reset, and a game that agrees with the file.
#include <cstdint>
#include <string>
#include <vector>

namespace game::random {

struct KillResult {
    int kills = 0;
    int inFlight = 0;  // kills sent while a save's reply was still outstanding
    std::vector<std::string> faults;
};

KillResult killRepeatedly(int kills, uint64_t seed);

}  // namespace game::random
