#include "tests/game/random/player/KillRun.h"

#include <unistd.h>

#include <filesystem>
#include <optional>

#include "engine/core/Log.h"
#include "engine/settings/SettingsStore.h"
#include "tests/game/bot/Bot.h"
#include "tests/game/random/player/Invariants.h"
#include "tests/game/random/player/Rng.h"
#include "tests/support/TempDir.h"
#include "tests/support/TreePaths.h"

namespace game::random {

using nlohmann::json;

namespace {

// Progress saved once at the start; no kill may take it away.
constexpr int kStage1 = 1, kStage2 = 2;

// The game hands its saves to a writer thread; a snapshot waits until they are on disk. After a
// kill the file must be whole and hold the last drained save or a newer one.
struct Expected {
    bool voice = true;                  // the last value drained to disk
    std::optional<bool> voiceInFlight;  // a save made after that, when the game was killed
};

class KillRounds {
  public:
    explicit KillRounds(uint64_t seed) : rng_(seed) {}

    KillResult run(int kills) {
        for (int i = 0; i < kills && result_.faults.size() < 5; ++i)
            round(i == 0);
        return result_;
    }

  private:
    void fault(const std::string& what) {
        result_.faults.push_back("kill " + std::to_string(result_.kills) + ": " + what);
    }

    // Reads the file as the next start will, before the game does.
    bool checkFile() {
        for (const auto& entry : std::filesystem::directory_iterator(save()))
            if (entry.path().filename().string().rfind("settings.corrupt", 0) == 0) {
                fault("the store was set aside as corrupt: " + entry.path().string());
                return false;
            }
        engine::LogBuffer::shared().setEcho(false);
        engine::SettingsStore file;
        file.open(save());
        const bool voice = file.getBool("VoiceState", true);
        const bool ok = voice == expected_.voice || expected_.voiceInFlight == voice;
        if (!ok || file.getInt("Stage1State", 0) != kStage1 ||
            file.getInt("Stage2State", 0) != kStage2) {
            fault("the file holds Stage1State " + std::to_string(file.getInt("Stage1State", 0)) +
                  ", Stage2State " + std::to_string(file.getInt("Stage2State", 0)) +
                  ", VoiceState " + std::to_string(voice));
            return false;
        }
        expected_ = {voice, std::nullopt};
        return true;
    }

    void round(bool first) {
        std::vector<std::string> args{"--data", save(), "--resources",
                                      std::string(tree::kBuildDir) + "/resources"};
        if (first)
            args.insert(args.end(), {"--set", "Stage1State=1", "--set", "Stage2State=2"});
        else if (!checkFile())
            return;
        bot::Bot bot(bot::gameExecutable(), args);
        // Some kills land while the game is still starting.
        if (!first && rng_.chance(0.1)) {
            usleep(useconds_t(rng_.below(300000)));
            killNow(bot, false);
            return;
        }
        if (!bot.waitForScene("MainScene")) {
            fault("the game did not reach the title");
            bot.kill();
            return;
        }
        if (!agrees(bot.snapshot()))
            return;
        bot.wait(1.0);
        bot.tapNode("m_pStartItem");
        bot.tapNode("m_pStageItem1");
        bot.wait(0.3);
        bot.tapNode("m_pWelcomeClose");
        bot.tapNode("m_pSpreadItem");
        bot.wait(0.2);
        for (int toggles = rng_.below(4); toggles > 0; --toggles) {
            if (!bot.send("tapnode m_pVoiceItem").value("ok", false)) {
                fault("the sound switch could not be pressed");
                bot.kill();
                return;
            }
            expected_.voice = !expected_.voice;
        }
        if (!agrees(bot.snapshot()))  // drained: these toggles are on disk now
            return;
        if (rng_.chance(0.8)) {
            // The save happens within the tap's two frames; the kill lands before, during or
            // after it.
            bot.post("tapnode m_pVoiceItem");
            expected_.voiceInFlight = !expected_.voice;
            usleep(useconds_t(rng_.below(20000)));
            killNow(bot, true);
        } else {
            usleep(useconds_t(rng_.below(5000)));
            killNow(bot, false);
        }
    }

    void killNow(bot::Bot& bot, bool inFlight) {
        bot.kill();
        ++result_.kills;
        result_.inFlight += inFlight;
    }

    bool agrees(const json& s) {
        if (auto f = checkSnapshot(s)) {
            fault(f->kind + ": " + f->detail);
            return false;
        }
        const json& g = s["globals"];
        if (g["m_bVoiceOpen"] != expected_.voice || g["m_nStage1State"] != kStage1 ||
            g["m_nStage2State"] != kStage2) {
            fault("the game disagrees with the file: " + g.dump());
            return false;
        }
        return true;
    }

    std::string save() const { return (dir_.path() / "save").string(); }

    Rng rng_;
    testsupport::TempDir dir_{"meadow-kill"};
    Expected expected_;
    KillResult result_;
};

}  // namespace

KillResult killRepeatedly(int kills, uint64_t seed) {
    return KillRounds(seed).run(kills);
}

}  // namespace game::random
