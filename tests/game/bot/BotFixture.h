#pragma once
// A bot test's frame: a fresh settings folder for each test, and the game's arguments that use it
// with the resources built next to the tests. Skips where the game is not built.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/game/bot/Bot.h"

namespace game::bot {

class BotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/meadow-bot-XXXXXX";
        dataDir_ = mkdtemp(pattern);
        if (!std::filesystem::exists(gameExecutable()))
            GTEST_SKIP() << "the game is not built: " << gameExecutable();
    }
    void TearDown() override { std::filesystem::remove_all(dataDir_); }

    // --data and --resources, then `more` (for instance --set KEY=VALUE).
    std::vector<std::string> args(const std::vector<std::string>& more = {}) const {
        std::vector<std::string> all{"--data", dataDir_, "--resources",
                                     std::string(MC_BUILD_DIR) + "/resources"};
        all.insert(all.end(), more.begin(), more.end());
        return all;
    }

    std::string dataDir_;
};

}  // namespace game::bot
