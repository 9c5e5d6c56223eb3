// The desktop window under a virtual X display, driven by scripted mouse and key events.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/host/headless/Subprocess.h"
#include "tests/support/TempDir.h"
#include "tests/support/TreePaths.h"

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

// An autoplay's pointer events at half their window coordinates, for a window half the size.
std::string halved(const std::string& autoplay) {
    std::istringstream in(autoplay);
    std::ostringstream out;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string frame, kind;
        double x = 0, y = 0;
        if (words >> frame >> kind >> x >> y && (kind == "down" || kind == "move" || kind == "up"))
            out << frame << ' ' << kind << ' ' << std::lround(x / 2) << ' ' << std::lround(y / 2)
                << '\n';
        else
            out << line << '\n';
    }
    return out.str();
}

class Desktop : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(onPath("xvfb-run")) << "xvfb-run is needed (package xvfb)";
    }

    // Runs the window for `frames` frames under xvfb-run; returns the exit status and the log.
    int run(const std::string& autoplay, int frames, std::string& log, bool emptyGame = true,
            const std::vector<std::string>& extra = {}, const std::string& screen = "1280x1280") {
        fs::path script = dir_ / "autoplay.txt";
        std::ofstream(script) << autoplay;
        fs::path err = dir_ / "stderr.txt";
        std::vector<std::string> args = {
            "/usr/bin/env", "SDL_AUDIODRIVER=dummy",
            std::string("LSAN_OPTIONS=suppressions=") + tree::kSourceDir +
                "/tests/host/desktop/lsan.supp",
            "xvfb-run", "-a",
            // Tests run side by side: each looks for a free display
            // from a number of its own, so two never race for one.
            "-n", std::to_string(100 + getpid() % 20000), "-s", "-screen 0 " + screen + "x24",
            "/usr/bin/env", std::string("LD_PRELOAD=") + tree::kPreload, tree::kGameBinary,
            "--size", "300x400", "--data", (dir_ / "data").string(), "--frames",
            std::to_string(frames), "--autoplay", script.string()};
        if (emptyGame)
            args.push_back("--empty-game");
        args.insert(args.end(), extra.begin(), extra.end());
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

int count(const std::string& log, const char* pattern) {
    const std::regex re(pattern);
    return int(
        std::distance(std::sregex_iterator(log.begin(), log.end(), re), std::sregex_iterator()));
}

TEST_F(Desktop, AScriptedDragReachesTheGameWithItsYAxisUp) {
    std::string log;
    int status =
        run("# frame, event, window coordinates from the top-left\n"
            "20 drag 50 100 250 300 30\n"
            "80 back\n",
            240, log, true, {"--verbose"});
    ASSERT_EQ(status, 0) << log;
    EXPECT_NE(log.find("empty game: launched"), std::string::npos) << log;
    // A window 400 points high: SDL's y 100 is the game's 300.
    EXPECT_NE(log.find("touch began at 50.0 300.0"), std::string::npos) << log;
    EXPECT_NE(log.find("touch moved at 150.0 200.0"), std::string::npos) << log;
    EXPECT_NE(log.find("touch ended at 250.0 100.0"), std::string::npos) << log;
    EXPECT_NE(log.find("empty game: back key"), std::string::npos) << log;
    EXPECT_NE(log.find("exit message skipped while autoplaying"), std::string::npos) << log;
    EXPECT_EQ(count(log, "touch moved"), 30);
}

// A window made twice as wide as the game shows it pillarboxed: the 300 x 400 picture at 1.5x
// in the middle of 900 x 600, bars of 225 on either side; the mouse maps through the same box.
// Without --verbose the moves are not in the output.
TEST_F(Desktop, AResizedWindowLetterboxesAndMapsTheMouseThroughTheSameBox) {
    std::string log;
    ASSERT_EQ(run("10 resize 900 600\n"
                  "40 drag 225 0 675 600 4\n"
                  "60 down 100 300\n61 up 100 300\n",
                  90, log),
              0)
        << log;
    EXPECT_NE(log.find("touch began at 0.0 400.0"), std::string::npos) << log;
    EXPECT_NE(log.find("touch ended at 300.0 0.0"), std::string::npos) << log;
    EXPECT_NE(log.find("touch began at 0.0 200.0"), std::string::npos) << "a click on a bar" << log;
    EXPECT_EQ(count(log, "touch moved"), 0) << log;
}

// Touch-screen fingers are fingers of their own, mapped through the letterbox as the mouse is;
// the mouse button SDL makes up from a touch is not a second finger, so a tap is one begin and
// one end.
TEST_F(Desktop, FingersComeEachOnTheirOwnAndTheMouseMadeOfATouchIsIgnored) {
    std::string log;
    ASSERT_EQ(run("10 resize 900 600\n"
                  "20 finger down 7 450 300\n20 touchmouse down 450 300\n"
                  "22 finger down 9 225 0\n"
                  "24 finger up 9 225 0\n"
                  "26 finger up 7 450 300\n26 touchmouse up 450 300\n"
                  "30 down 675 600\n31 up 675 600\n",
                  40, log),
              0)
        << log;
    EXPECT_NE(log.find("touch began at 150.0 200.0 by finger 2"), std::string::npos) << log;
    EXPECT_NE(log.find("touch began at 0.0 400.0 by finger 3"), std::string::npos) << log;
    EXPECT_NE(log.find("touch ended at 0.0 400.0 by finger 3"), std::string::npos) << log;
    EXPECT_NE(log.find("touch ended at 150.0 200.0 by finger 2"), std::string::npos) << log;
    EXPECT_NE(log.find("touch began at 300.0 0.0 by finger 1"), std::string::npos) << log;
    EXPECT_EQ(count(log, "touch began"), 3) << log;
    EXPECT_EQ(count(log, "touch ended"), 3) << log;
}

// A display 900 high cannot hold a 1024-high window: it opens at the largest 3:4 that fits.
TEST_F(Desktop, TheWindowFitsTheDisplay) {
    std::string log;
    ASSERT_EQ(run("5 quit\n", 100, log, true, {"--size", "768x1024"}, "1440x900"), 0) << log;
    EXPECT_NE(log.find("window opens at 675x900 to fit the display's 1440x900"), std::string::npos)
        << log;
}

// The real game's title asks before leaving: its own panel and two picture buttons, staying once
// and then leaving, which ends the run long before its frames are up.
TEST_F(Desktop, TheExitDialogStaysThenLeaves) {
    // In a 300 x 400 window the panel fills the width: leave sits at (110, 214) from the
    // top-left, stay at (189, 214).
    std::string log;
    ASSERT_EQ(run("240 back\n270 down 189 214\n272 up 189 214\n"
                  "300 back\n330 down 110 214\n332 up 110 214\n",
                  100000, log, false),
              0)
        << log;
    EXPECT_EQ(count(log, "exit dialog open"), 2) << log;
    EXPECT_NE(log.find("the player stays"), std::string::npos) << log;
    EXPECT_NE(log.find("the player leaves"), std::string::npos) << log;
}

TEST_F(Desktop, TheGameRunsAndClosesCleanly) {
    // The linked game on the built resources: real pictures drawn, real sounds mixed.
    std::string log;
    EXPECT_EQ(run("150 drag 150 330 160 330 10\n200 back\n", 300, log, false), 0) << log;
}

TEST_F(Desktop, TheWholeGameAutoplayPlaysEveryStageAndEndsCleanly) {
    // Recorded from the headless bot's whole play, which writes wholegame.autoplay into the
    // build folder; copy that over this one when a stage's play changes.
    std::ifstream file(std::string(tree::kSourceDir) + "/tools/wholegame.autoplay");
    ASSERT_TRUE(file);
    const std::string autoplay{std::istreambuf_iterator<char>(file), {}};
    // It ends with a quit; the frame limit just past that stops it should the quit be lost.
    const size_t lastLine = autoplay.rfind('\n', autoplay.size() - 2) + 1;
    const int end = std::stoi(autoplay.substr(lastLine)) + 1;
    std::string log;
    // Recorded at 768x1024; played at half that, through the same letterbox, the software
    // renderer draws a quarter of the pixels.
    ASSERT_EQ(run(halved(autoplay), end, log, false, {"--size", "384x512", "--fast"}), 0) << log;
    const std::string saved = hosttest::readText(dir_ / "data" / "settings");
    // Every stage, as the finished stage stores it.
    for (const char* done : {"Stage1State=int:1", "Stage2State=int:3", "Stage3State=int:1",
                             "Stage4State=int:3", "Stage5State=int:1"})
        EXPECT_NE(saved.find(done), std::string::npos)
            << done << " not saved: the recording no longer plays the game through\n"
            << saved;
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
