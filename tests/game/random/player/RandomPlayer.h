#pragma once
// A seeded random player of the headless game: from a fresh or a given save it goes into every
// scene and panel and throws at it what children do (taps on anything, drags, two fingers,
// cancelled touches, the back key, the app sent away and back, the surface recreated,
// screenshots, long and short waits), checking after every command what must always hold. On a
// fault it writes the commands it sent as a script that replays the fault in one command, and
// cuts that script down to the smallest one that still fails.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/game/random/player/Invariants.h"

namespace game::random {

// The game's command line after --headless: window, clock, data folder, save.
using GameArgs = std::vector<std::string>;

struct RunResult {
    GameArgs args;
    std::vector<std::string> commands;  // every command that changes the game, in order
    long events = 0;
    std::optional<Fault> fault;
    Coverage coverage;
};

struct RunOptions {
    uint64_t seed = 1;
    long events = 1000;
    // Start from a fresh save instead of a random one.
    bool fresh = false;
    // Screenshots are drawn in full and thrown away.
    bool shots = true;
};

// A random save, window size and clock for the seed (the data folder is added by the runner).
GameArgs randomStart(uint64_t seed, bool fresh);

RunResult playRandomly(const RunOptions& options);

// Sends the commands to a fresh game started with `args`, checking after each one.
std::optional<Fault> replay(const GameArgs& args, const std::vector<std::string>& commands,
                            std::string* errorLog = nullptr);

// The smallest list found (within `maxTrials` replays) for which `fails` still holds.
std::vector<std::string> shrink(std::vector<std::string> commands,
                                const std::function<bool(const std::vector<std::string>&)>& fails,
                                int maxTrials = 400);

// Writes a failing run as a script with its replay line, and its shrunk form next to it; returns
// the shrunk script's path.
std::string writeFault(const RunResult& run, uint64_t seed, const std::string& dir,
                       const std::string& replayTool);

// Reads a script written by writeFault: its game arguments and commands.
bool readScript(const std::string& file, GameArgs& args, std::vector<std::string>& commands);

}  // namespace game::random
