#pragma once
// A bot test's frame: a fresh settings folder for each test, and the game's arguments that use it
// with the resources built next to the tests. Fails where the game is not built.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/game/bot/Bot.h"
#include "tests/support/TempDir.h"
#include "tests/support/TreePaths.h"

namespace game::bot {

class BotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(gameExecutable()))
            << "the game is not built: " << gameExecutable();
    }

    // --data and --resources, then `more` (for instance --set KEY=VALUE).
    std::vector<std::string> args(const std::vector<std::string>& more = {}) const {
        std::vector<std::string> all{"--data", dataDir_, "--resources",
                                     std::string(tree::kBuildDir) + "/resources"};
        all.insert(all.end(), more.begin(), more.end());
        return all;
    }

    testsupport::TempDir temp_{"meadow-bot"};
    std::string dataDir_ = temp_.str();
};

}  // namespace game::bot
