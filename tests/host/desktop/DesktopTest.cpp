// The desktop window under a virtual X display, driven by scripted mouse and key events.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "tests/host/headless/Subprocess.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0)
            return true;
    return false;
}

class Desktop : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(onPath("xvfb-run")) << "xvfb-run is needed (package xvfb)";
    }

    // Runs the window for `frames` frames under xvfb-run; returns the exit status and the log.
    int run(const std::string& autoplay, int frames, std::string& log, bool emptyGame = true) {
        fs::path script = dir_ / "autoplay.txt";
        std::ofstream(script) << autoplay;
        fs::path err = dir_ / "stderr.txt";
        std::vector<std::string> args = {
            "/usr/bin/env", "SDL_AUDIODRIVER=dummy",
            "LSAN_OPTIONS=suppressions=" MC_SOURCE_DIR "/tests/host/desktop/lsan.supp", "xvfb-run",
            "-a",
            // Tests run side by side: each looks for a free display
            // from a number of its own, so two never race for one.
            "-n", std::to_string(100 + getpid() % 20000), "-s", "-screen 0 1024x768x24",
            "/usr/bin/env", "LD_PRELOAD=" MC_PRELOAD, MC_GAME_BINARY, "--size", "300x400", "--data",
            (dir_ / "data").string(), "--frames", std::to_string(frames), "--autoplay",
            script.string()};
        if (emptyGame)
            args.push_back("--empty-game");
        hosttest::Child child(args, err);
        child.closeInput();
        while (child.readLine()) {
        }
        int status = child.wait();
        log = hosttest::readText(err);
        return status;
    }

    testsupport::TempDir temp_{"mc-desktop"};
    fs::path dir_ = temp_.path();
};

TEST_F(Desktop, AScriptedDragReachesTheGameWithItsYAxisUp) {
    std::string log;
    int status =
        run("# frame, event, window coordinates from the top-left\n"
            "20 drag 50 100 250 300 30\n"
            "80 back\n",
            240, log);
    ASSERT_EQ(status, 0) << log;
    EXPECT_NE(log.find("empty game: launched"), std::string::npos) << log;
    // A window 400 points high: SDL's y 100 is the game's 300.
    EXPECT_NE(log.find("touch began at 50.0 300.0"), std::string::npos) << log;
    EXPECT_NE(log.find("touch moved at 150.0 200.0"), std::string::npos) << log;
    EXPECT_NE(log.find("touch ended at 250.0 100.0"), std::string::npos) << log;
    EXPECT_NE(log.find("empty game: back key"), std::string::npos) << log;
    EXPECT_NE(log.find("exit message skipped while autoplaying"), std::string::npos) << log;
    const std::regex move("touch moved");
    std::ptrdiff_t moved =
        std::distance(std::sregex_iterator(log.begin(), log.end(), move), std::sregex_iterator());
    EXPECT_EQ(moved, 30);
}

TEST_F(Desktop, TheGameRunsAndClosesCleanly) {
    // The linked game on the built resources: real pictures drawn, real sounds mixed.
    std::string log;
    EXPECT_EQ(run("150 drag 150 330 160 330 10\n200 back\n", 300, log, false), 0) << log;
}

TEST_F(Desktop, QuitsWhenTheWindowIsClosed) {
    std::string log;
    EXPECT_EQ(run("5 quit\n", 100000, log), 0) << log;
}

TEST_F(Desktop, ABadAutoplayFileStopsBeforeTheWindowOpens) {
    std::string log;
    EXPECT_EQ(run("10 jump 1 2\n", 10, log), 2);
    EXPECT_NE(log.find("line 1"), std::string::npos) << log;
}

}  // namespace
