// The random player's checks, its script shrinking, short random runs of the whole game, and the
// game killed with SIGKILL while it saves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/settings/SettingsFile.h"
#include "tests/game/random/player/KillRun.h"
#include "tests/game/random/player/RandomPlayer.h"
#include "tests/game/random/player/SceneTable.h"
#include "tests/support/TempDir.h"
#include "tests/support/TreePaths.h"

namespace game::random {
namespace {

using nlohmann::json;

// A snapshot that passes each check in checkSnapshot, so that a case breaking one thing gets one
// fault. The cases reach the nodes by position: the hidden shade is child 0 and the rabbit child
// 1, so a node added in front of them would send the damage elsewhere.
json saneSnapshot() {
    return json::parse(R"({"ok": true, "frame": 10, "time": 0.167, "scene": "RabbitScene",
        "globals": {"m_bTouchVisible": true, "m_bVoiceOpen": true, "m_nStage1State": 1,
                    "m_nStage2State": 0, "m_nStage3State": 0, "m_nStage4State": 0,
                    "m_nStage5State": 0},
        "settings": {"Stage1State": 1, "Stage2State": 0, "Stage3State": 0, "Stage4State": 0,
                     "Stage5State": 0, "VoiceState": true},
        "state": {"m_nToolIndex": -1, "m_fSpeed": 2.5},
        "tree": {"type": "Scene", "x": 0, "y": 0, "opacity": 255, "box": [0, 0, 768, 1024],
                 "size": [768, 1024], "children": [
            {"type": "Sprite", "name": "m_pShade", "visible": false, "x": 384, "y": 512,
             "opacity": 255, "scale": [0.5, 0.5], "box": [0, 0, 768, 1024]},
            {"type": "Sprite", "name": "m_pRabbit", "visible": true, "x": 10, "y": 20,
             "rotation": 5, "opacity": 128, "anchor": [0.5, 0.5], "box": [0, 0, 10, 10]}]}})");
}

TEST(RandomInvariantsTest, EachBrokenRuleIsNamed) {
    struct Case {
        const char* what;
        std::function<void(json&)> damage;
        const char* kind;  // null: nothing wrong
    };
    // Returns a reference, so the damage lands in the case's own copy of the snapshot.
    json& (*rabbit)(json&) = [](json& s) -> json& { return s["tree"]["children"][1]; };
    const Case cases[] = {
        {"sane", [](json&) {}, nullptr},
        {"stage state unsaved", [](json& s) { s["globals"]["m_nStage2State"] = 2; },
         faults::kSettings},
        {"sound switch unsaved", [](json& s) { s["settings"]["VoiceState"] = false; },
         faults::kSettings},
        {"NaN position (the dump writes null)", [&](json& s) { rabbit(s)["x"] = nullptr; },
         faults::kNotFinite},
        {"infinite scale",
         [&](json& s) {
             // The braces make the array [1, null]. One bad element is enough, since the finite
             // check goes through arrays element by element.
             rabbit(s)["scale"] = {1, nullptr};
         },
         faults::kNotFinite},
        {"NaN member", [](json& s) { s["state"]["m_fSpeed"] = nullptr; }, faults::kNotFinite},
        {"opacity above 255", [&](json& s) { rabbit(s)["opacity"] = 256; }, faults::kOpacity},
        {"negative opacity", [&](json& s) { rabbit(s)["opacity"] = -1; }, faults::kOpacity},
        {"input off under the shade",
         [](json& s) {
             // Input off is lawful here only because the shade is shown as well; the later case
             // with the shade still hidden gets kLocked.
             s["globals"]["m_bTouchVisible"] = false;
             s["tree"]["children"][0]["visible"] = true;
         },
         nullptr},
        {"the grown-ups' corner up",
         [](json& s) {
             s["tree"]["children"].push_back(
                 {{"type", "GrownUpsCorner"}, {"name", "m_pGrownUps"}, {"visible", true}});
         },
         faults::kGrownUps},
        {"the grown-ups' corner opened and shut since the last look",
         [](json& s) {
             // The tree holds no corner in this case, so only the log line "the corner opens" can
             // give it away.
             s["log"] = {"grown-ups: the corner opens", "grown-ups: the corner closes"};
         },
         faults::kGrownUps},
        {"input off with no panel", [](json& s) { s["globals"]["m_bTouchVisible"] = false; },
         faults::kLocked},
        {"input off on the map",
         [](json& s) {
             // With the shade erased the lookup has no node to return, which must count the same
             // as a hidden shade.
             s["globals"]["m_bTouchVisible"] = false;
             s["scene"] = "MapScene";
             s["tree"]["children"].erase(0);
         },
         faults::kLocked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh snapshot for each case, so that damage doesn't add up from one case to the next.
        json s = saneSnapshot();
        c.damage(s);
        // No Fingers are passed, which leaves the floating tool check out of this table.
        auto fault = checkSnapshot(s);
        EXPECT_EQ(fault ? fault->kind : "none", c.kind ? c.kind : "none");
    }
}

// A tool copy standing visible (or a tool still held) once every finger is up is a tool left
// floating; while a finger is down, after a cancel in the same scene, or for a copy still on its
// way, it is not.
TEST(RandomInvariantsTest, AToolLeftFloatingIsNamedOnceEveryFingerIsUp) {
    struct Case {
        const char* what;
        std::vector<std::string> commands;
        bool copyVisible, copyMoving;
        int toolIndex;
        const char* kind;
    };
    // The third number of "down", "up" and "cancel" is the finger, 1 when left out. So "down 1 2",
    // "down 3 4 2", "up 3 4 2" lifts finger 2 and leaves finger 1 on the glass, and the held tool
    // 2 is no fault.
    const Case cases[] = {
        {"hand empty", {"tap 1 2"}, false, false, -1, nullptr},
        {"copy left", {"down 1 2", "up 1 2"}, true, false, -1, faults::kFloating},
        {"tool still held", {"drag 1 2 3 4"}, false, false, 2, faults::kFloating},
        {"finger down", {"down 1 2 2"}, true, false, 2, nullptr},
        {"second finger lifted, first down",
         {"down 1 2", "down 3 4 2", "up 3 4 2"},
         true,
         false,
         2,
         nullptr},
        {"copy flying", {"tap 1 2"}, true, true, -1, nullptr},
        {"cancelled here", {"down 1 2", "cancel 1 2"}, true, false, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json s = saneSnapshot();
        // An index of -1 is the empty hand; any other value is reported before the tree is
        // searched for copies.
        s["state"]["m_nToolIndex"] = c.toolIndex;
        // The check knows a tool copy by a name ending in "Move", and takes a nonzero "actions" to
        // mean that it is still on its way.
        s["tree"]["children"].push_back({{"type", "Sprite"},
                                         {"name", "m_pDryerMove"},
                                         {"visible", c.copyVisible},
                                         {"actions", c.copyMoving ? 1 : 0}});
        Fingers fingers;
        for (const std::string& command : c.commands)
            fingers.note(command);
        auto fault = checkSnapshot(s, &fingers);
        EXPECT_EQ(fault ? fault->kind : "none", c.kind ? c.kind : "none");
    }
    // A cancel is forgiven only in its own scene.
    Fingers fingers;
    fingers.note("cancel 1 2");
    // The order of these two calls matters: a cancel is tied to the scene named in the first
    // allLifted call after it. Asking about MapScene first would excuse MapScene instead.
    EXPECT_FALSE(fingers.allLifted("RabbitScene"));
    EXPECT_TRUE(fingers.allLifted("MapScene"));
}

TEST(RandomInvariantsTest, OnlyARefusedNameIsAnAcceptableError) {
    EXPECT_FALSE(checkReply("tap 1 2", {{"ok", true}}));
    EXPECT_FALSE(checkReply(
        "tapnode askYes",
        {{"ok", false}, {"error", "line 9: no node named 'askYes' in the running scene"}}));
    auto refused = checkReply("frames 10", {{"ok", false}, {"error", "line 3: usage: frames N"}});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind, faults::kRefused);
    // This error has to match as a whole, unlike the missing node above; other wording would come
    // out as kRefused.
    auto gone = checkReply("tap 1 2", {{"ok", false}, {"error", "the game ended"}});
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->kind, faults::kGameGone);
}

TEST(RandomShrinkTest, CutsAScriptDownToTheCommandsThatMatter) {
    std::vector<std::string> script;
    for (int i = 0; i < 300; ++i)
        script.push_back("frames " + std::to_string(i));
    // Fails only when "frames 17" comes before "frames 230", whatever else is there.
    auto fails = [](const std::vector<std::string>& s) {
        // The second search starts where the first one ended, so the order of the two commands
        // counts and not just their presence.
        auto a = std::find(s.begin(), s.end(), "frames 17");
        return a != s.end() && std::find(a, s.end(), "frames 230") != s.end();
    };
    EXPECT_EQ(shrink(script, fails), (std::vector<std::string>{"frames 17", "frames 230"}));
    // Even when every script fails, the last command is kept: the result must be {"a"}, not an
    // empty script.
    EXPECT_EQ(shrink({"a"}, [](const auto&) { return true; }), std::vector<std::string>{"a"});
}

TEST(RandomSceneTableTest, EveryStageOfTheGameHasARow) {
    // EXPECT rather than ASSERT, so one run names every stage that lacks a row.
    for (int stage : stagesInTheGame())
        EXPECT_NE(rowForStage(stage), nullptr)
            << "stage " << stage << " needs a row in the random player's table";
}

// The parameter is the seed of the run, which makes each seed a test of its own that can be run
// alone.
class RandomPlayTest : public ::testing::TestWithParam<uint64_t> {};

TEST_P(RandomPlayTest, NothingBreaks) {
    RunOptions options;
    options.seed = GetParam();
    options.events = 200;
    RunResult r = playRandomly(options);
    if (r.fault) {
        // The script has to be written before FAIL, which leaves the test at once; its path goes
        // into the message for the replay.
        const std::string script =
            writeFault(r, options.seed, std::string(tree::kBuildDir) + "/random-faults",
                       std::string(tree::kBuildDir) + "/tests/game/mc_random_play");
        FAIL() << r.fault->kind << ": " << r.fault->detail << "\nafter " << r.events
               << " events; replay: mc_random_play --replay " << script;
    }
    // Reached only without a fault, so a run that stopped early for another reason shows up here.
    EXPECT_EQ(r.events, options.events);
    std::string seen;
    for (const std::string& s : r.coverage.seen)
        seen += s + ", ";
    RecordProperty("seen", seen);
    std::printf("seed %llu saw: %s\n", (unsigned long long)options.seed, seen.c_str());
}

// The end of the range is left out: seeds 1 to 10.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomPlayTest, ::testing::Range<uint64_t>(1, 11));

TEST(RandomInvariantsTest, TheFileOnDiskMustAgreeWithTheGame) {
    // Stage2State is 0 here, the default, so a file that doesn't mention it still agrees.
    const json game = json::parse(R"({"ok": true, "settings": {"Stage1State": 1, "Stage2State": 0,
        "VoiceState": false}})");
    testsupport::TempDir dir("mc-random-file");
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before checkSavedFile reads it.
    auto write = [&](const std::string& text) {
        std::ofstream(dir.path() / "settings", std::ios::binary) << text;
    };
    const std::string agrees =
        engine::settingsfile::encode({{"Stage1State", 1}, {"VoiceState", false}});
    struct Case {
        const char* what;
        std::string text;  // empty: no file
        bool fault;
    };
    // A key absent from the file counts as its default. The older save lacks VoiceState, which
    // then reads as true against the game's false; with no file, Stage1State reads as 0 against 1.
    const Case cases[] = {
        {"agrees, defaults left out", agrees, false},
        {"no file while the game holds progress", "", true},
        {"torn", agrees.substr(0, agrees.size() / 2), true},
        {"an older save", engine::settingsfile::encode({{"Stage1State", 1}}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the file of the case before; removing one that isn't there is no error.
        std::filesystem::remove(dir.path() / "settings");
        if (!c.text.empty())
            write(c.text);
        auto f = checkSavedFile(dir.str(), game);
        EXPECT_EQ(f.has_value(), c.fault);
        if (f)
            EXPECT_EQ(f->kind, faults::kFile);
    }
}

TEST(KillTest, NothingDrainedIsLostWhenKilledWhileSaving) {
    KillResult r = killRepeatedly(12, 7);
    for (const std::string& f : r.faults)
        ADD_FAILURE() << f;
    // A round that finds a fault can end without its kill being counted, and the run stops after
    // five faults, so a smaller number means that rounds were cut short.
    EXPECT_EQ(r.kills, 12);
    // Without a kill during an outstanding save, the run would pass without having tried what it
    // is for.
    EXPECT_GT(r.inFlight, 0);
}

}  // namespace
}  // namespace game::random
