/*
 * Leaves the game running for a long time in one scene after another and records its resident
 * memory at even steps of game time. Each row of the scene table gets its own data folder and its
 * own game process, which is steered to the scene by its buttons and then run forward in blocks of
 * frames. The result is one trace per row that was tried, with an error text if the scene wasn't
 * reached, the frames don't add up or the game left the scene.
 */
#include "tests/game/random/player/LongPlay.h"

#include <fstream>

#include "tests/game/bot/Bot.h"
#include "tests/game/random/player/SceneTable.h"
#include "tests/support/TempDir.h"
#include "tests/support/TreePaths.h"

namespace game::random {

namespace {

// Skips the six characters of "VmRSS:"; stol passes over the blanks and stops before the unit.
// Gives -1 when the process has no such line or is gone.
long residentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// From the title to the row's scene by its buttons.
bool goTo(bot::Bot& bot, const SceneRow& row) {
    if (!bot.waitForScene("MainScene"))
        return false;
    if (std::string(row.scene) == "MainScene")
        return true;
    bot.wait(1.0);
    bot.tapNode("m_pStartItem");
    if (std::string(row.scene) == "MapScene")
        return bot.waitForScene("MapScene", 1);
    bot.tapNode("m_pStageItem" + std::to_string(row.stage));
    return bot.waitForScene(row.scene, 1);
}

}  // namespace

std::vector<MemoryTrace> longPlay(double hours, int minutesPerSample) {
    std::vector<MemoryTrace> out;
    const std::vector<int> stages = stagesInTheGame();
    for (const SceneRow& row : sceneTable()) {
        // Only rows with a stage number can be skipped; the others are run whatever stages the
        // game has.
        if (row.stage > 0 && std::find(stages.begin(), stages.end(), row.stage) == stages.end())
            continue;
        MemoryTrace trace{row.scene, {}, {}};
        // Declared before the bot, so it is destroyed after it and the folder outlives the game
        // that uses it.
        testsupport::TempDir data("meadow-long");
        std::vector<std::string> args{"--data", data.str(), "--resources",
                                      std::string(tree::kBuildDir) + "/resources"};
        // Every stage open, so that each can be reached from the map.
        for (int stage : stages)
            if (const SceneRow* r = rowForStage(stage))
                args.insert(args.end(), {"--set", "Stage" + std::to_string(stage) +
                                                      "State=" + std::to_string(r->bestState)});
        bot::Bot bot(bot::gameExecutable(), args);
        if (!goTo(bot, row)) {
            trace.error = "could not reach the scene";
        } else {
            // Rounded down: 2 hours at 10 minutes give 12 samples of 36000 frames each, at 60
            // frames a second. minutesPerSample must be above zero.
            const int samples = int(hours * 60 / minutesPerSample);
            const long start = bot.look().value("frame", 0L), stretch = minutesPerSample * 60L * 60;
            long frame = start;
            for (int i = 0; i < samples; ++i) {
                // Sent and answered before the sample, not posted ahead of it.
                frame = bot.send("frames " + std::to_string(stretch)).value("frame", 0L);
                trace.rssKb.push_back(residentKb(bot.pid()));
            }
            // An answer without a frame number reads as 0, so a game that ended on the way fails
            // this sum too.
            if (frame != start + samples * stretch)
                trace.error = "ran to frame " + std::to_string(frame);
            else if (bot.scene() != row.scene)
                trace.error = "left for " + bot.scene();
        }
        out.push_back(trace);
    }
    return out;
}

}  // namespace game::random
