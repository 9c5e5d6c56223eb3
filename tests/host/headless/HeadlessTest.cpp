// The headless host's line protocol and snapshot, driven as another program would drive it.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/host/headless/Subprocess.h"
#include "tests/support/TempDir.h"
#include "tests/support/TreePaths.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// What one run left behind. The status stays -1 until the child has been waited for, and is also
// -1 when the child did not exit normally.
struct Outcome {
    std::vector<json> replies;
    int status = -1;
    std::string log;
};

class Headless : public testing::Test {
  protected:
    // Builds the argument list in a fixed order: the program, `--headless`, the optional
    // `--empty-game`, then `extra`. With `emptyGame` false the game linked into the binary runs
    // instead.
    std::vector<std::string> command(const std::vector<std::string>& extra, bool emptyGame = true) {
        std::vector<std::string> args = {tree::kGameBinary, "--headless"};
        if (emptyGame)
            args.push_back("--empty-game");
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    // Sends every line, then reads every reply; `extra` goes before "--script -".
    Outcome drive(const std::vector<std::string>& lines, std::vector<std::string> extra = {},
                  bool emptyGame = true) {
        extra.insert(extra.end(), {"--script", "-"});
        fs::path err = dir_ / "stderr.txt";
        hosttest::Child child(command(extra, emptyGame), err);
        EXPECT_TRUE(child.started());
        // The whole script goes out before a reply is read, so scripts and replies must stay small
        // enough for the pipes: a child blocked on a full output pipe stops reading its input.
        for (const std::string& l : lines)
            child.send(l);
        // End of input lets a script without `quit` finish. With the pipe left open the child
        // could wait for another line, and the loop below would never see the end of its output.
        child.closeInput();
        Outcome r;
        while (auto line = child.readLine())
            r.replies.push_back(json::parse(*line));
        // Waiting comes before reading the error file, so the log is complete when it is copied.
        r.status = child.wait();
        r.log = hosttest::readText(err);
        return r;
    }

    // Declared before `dir_`, which is initialised from it. Each test has its own fixture object,
    // so tests share no files.
    testsupport::TempDir temp_{"mc-headless"};
    fs::path dir_ = temp_.path();
};

// True when one of the strings holds `text` as a substring. An empty array gives false, and an
// element that is not a string makes `get` throw.
bool contains(const json& lines, const std::string& text) {
    for (const json& l : lines)
        if (l.get<std::string>().find(text) != std::string::npos)
            return true;
    return false;
}

// Reads each reply before sending the next command, which `drive` cannot show because it sends
// everything first.
TEST_F(Headless, AnswersEachCommandBeforeTheNextIsSent) {
    hosttest::Child child(command({"--script", "-"}), dir_ / "stderr.txt");
    ASSERT_TRUE(child.started());

    child.send("frames 3");
    EXPECT_EQ(json::parse(*child.readLine()), json({{"ok", true}, {"frame", 3}}));
    // Neither this line nor the empty one is answered, so the next reply read must be the tap's: 3
    // frames so far plus 2 for the tap make 5.
    child.send("# a comment gets no reply");
    child.send("");
    child.send("tap 100 200");
    EXPECT_EQ(json::parse(*child.readLine())["frame"], 5);

    child.send("dump");
    json snap = json::parse(*child.readLine());
    EXPECT_EQ(snap["ok"], true);
    for (const char* part : {"frame", "time", "scene", "globals", "settings", "state", "audio",
                             "host", "log", "draw", "textures", "tree"})
        EXPECT_TRUE(snap.contains(part)) << part;
    EXPECT_EQ(snap["frame"], 5);
    // Five frames at 60 a second are 0.08333 s; the snapshot gives the time to the millisecond.
    EXPECT_DOUBLE_EQ(snap["time"].get<double>(), 0.083);
    EXPECT_EQ(snap["scene"], "EmptyLayer");
    EXPECT_EQ(snap["tree"]["type"], "Scene");
    // Running frames alone does not draw, so the part is present but null until something asks for
    // a picture.
    EXPECT_TRUE(snap["draw"].is_null()) << "nothing was drawn";
    EXPECT_EQ(snap["textures"], json({{"count", 0}, {"bytes", 0}}));
    EXPECT_TRUE(contains(snap["log"], "empty game: launched"));
    EXPECT_TRUE(contains(snap["log"], "touch began at 100.0 200.0"));
    EXPECT_TRUE(contains(snap["log"], "touch ended at 100.0 200.0"));

    child.send("back");
    // The reply to `back` is read and dropped; left in the pipe, it would be taken for the dump's.
    child.readLine();
    child.send("dump");
    snap = json::parse(*child.readLine());
    EXPECT_EQ(snap["log"], json({"empty game: back key"})) << "only lines since the last";
    EXPECT_EQ(snap["host"], json({"showMessage"}));
    // A dump empties the log and the host calls it reports, so a second one straight after finds
    // both empty.
    child.send("dump");
    snap = json::parse(*child.readLine());
    EXPECT_EQ(snap["log"], json::array());
    EXPECT_EQ(snap["host"], json::array());

    child.send("quit");
    EXPECT_EQ(json::parse(*child.readLine())["ok"], true);
    // The child may already be gone here. `Child` ignores SIGPIPE, so the write fails quietly and
    // the end of output is what the test sees.
    child.send("frames 1");
    EXPECT_FALSE(child.readLine()) << "nothing runs after quit";
    EXPECT_EQ(child.wait(), 0);
}

TEST_F(Headless, EveryCommandRunsItsFramesAndReachesTheGame) {
    struct Case {
        const char* line;
        // Frames this command adds to the running total, not the total itself.
        int frames;
        const char* logged;  // a line the empty game writes, or ""
    };
    // Times turn into frames at 60 a second: 0.5 s is 30, and 0.01 s, 0.6 of a frame, still runs
    // one. A drag takes two frames more than its time: 0.25 s gives 15 + 2 = 17, and with no time
    // given 32 means half a second. `tapnode` hits the middle of the node's box. The rows run in
    // order in one game, so moving one changes the state that later rows meet.
    const Case cases[] = {
        {"frames 7", 7, ""},
        {"frames 0", 0, ""},
        {"wait 0.5", 30, ""},
        {"wait 0.01", 1, ""},
        {"down 10 20", 1, "touch began at 10.0 20.0"},
        {"move 11.5 21", 1, "touch moved at 11.5 21.0"},
        {"up 12 22", 1, "touch ended at 12.0 22.0"},
        {"down 1 1", 1, ""},
        {"down 7 8 2", 1, "touch began at 7.0 8.0 by finger 2"},
        {"up 7 8 2", 1, "touch ended at 7.0 8.0 by finger 2"},
        {"cancel 3 4", 1, "touch cancelled at 3.0 4.0"},
        {"tap 5 6", 2, "touch ended at 5.0 6.0"},
        {"drag 0 0 100 50 0.25", 17, "touch moved at 100.0 50.0"},
        {"drag 0 0 60 0", 32, "touch moved at 30.0 0.0"},
        {"tapnode target", 2, "touch began at 250.0 325.0"},
        {"back", 1, "empty game: back key"},
        {"pause", 1, "empty game: background"},
        {"resume", 1, "empty game: foreground"},
        {"surface", 0, "empty game: drawing surface recreated"},
        {"find target", 0, ""},
    };
    std::vector<std::string> lines;
    for (const Case& c : cases) {
        lines.push_back(c.line);
        // A dump after each command limits its log to what that command caused, since the dump
        // before it took the earlier lines.
        lines.push_back("dump");
    }
    Outcome r = drive(lines);
    // Must stop the test on a mismatch, because the loop indexes the replies in pairs: command i
    // at 2i, its dump at 2i + 1.
    ASSERT_EQ(r.replies.size(), lines.size());
    long frame = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const json& reply = r.replies[2 * i];
        const json& snap = r.replies[2 * i + 1];
        SCOPED_TRACE(cases[i].line);
        EXPECT_EQ(reply["ok"], true) << reply.dump();
        // Replies carry the total since the start, so the expected values run 7, 7, 37, 38 and so
        // on. A dump that ran a frame would put all later rows out.
        frame += cases[i].frames;
        EXPECT_EQ(reply["frame"], frame);
        // An empty string means the row makes no claim about the log.
        if (*cases[i].logged) {
            EXPECT_TRUE(contains(snap["log"], cases[i].logged)) << snap["log"].dump();
        }
    }
    EXPECT_EQ(r.status, 0);
}

TEST_F(Headless, FindNodesAndTapnodeUseTheNodesBoxInWindowPoints) {
    Outcome r = drive({"find target", "nodes target nobody", "dump", "tapnode target"});
    ASSERT_EQ(r.replies.size(), 4u);
    const json& node = r.replies[0]["node"];
    EXPECT_EQ(node["name"], "target");
    // The box is x, y, width, height.
    EXPECT_EQ(node["box"], json({200, 300, 100, 50}));

    // Only the named nodes, each without its children, a missing one as null, with the snapshot's
    // game parts around them.
    json looked = r.replies[1];
    const json& snap = r.replies[2];
    // `find` answers with the node's children and `nodes` without them, so they are taken out of a
    // copy before comparing.
    json own = node;
    own.erase("children");
    EXPECT_EQ(looked["nodes"], json({{"target", own}, {"nobody", nullptr}}));
    // No frame runs between `nodes` and `dump`, so the parts they share must be equal, time
    // included.
    for (const char* part : {"frame", "time", "scene", "globals", "state"})
        EXPECT_EQ(looked[part], snap[part]) << part;
    for (const char* part : {"tree", "log", "audio", "host", "settings"})
        EXPECT_FALSE(looked.contains(part)) << part;

    // The middle of the box: 200 + 100 / 2 = 250 across and 300 + 50 / 2 = 325 up or down the
    // window.
    EXPECT_EQ(r.replies[3]["x"], 250);
    EXPECT_EQ(r.replies[3]["y"], 325);
}

TEST_F(Headless, BadLinesAnswerWithTheirLineNumberAndTheRunGoesOn) {
    std::vector<std::string> lines = {
        "# header",
        "jump",
        "frames",
        "frames x",
        "frames -1",
        "tap 1",
        "tap 1 2 3 4",
        "drag 0 0 1",
        "wait abc",
        "tapnode nobody",
        "find nobody",
        "find",
        "shot",
        "back now",
        // Durations past what the clock can count: once wrapped to nothing and answered ok.
        "wait 1e308",
        "drag 1 1 5 5 1e300",
        "frames 2000000000000000",
        "wait inf",
        "down 1 1 0",
        "up 1 1 11",
        "frames 2",
    };
    const char* errors[] = {
        "line 2: unknown command 'jump'",
        "line 3: usage: frames N",
        "line 4: 'x' is not a count",
        "line 5: '-1' is not a count",
        "line 6: usage: tap X Y [FINGER]",
        "line 7: usage: tap X Y [FINGER]",
        "line 8: usage: drag X1 Y1 X2 Y2 [SECONDS]",
        "line 9: 'abc' is not a number",
        "line 10: no node named 'nobody' in the running scene",
        "line 11: no node named 'nobody' in the running scene",
        "line 12: usage: find NAME",
        "line 13: usage: shot FILE",
        "line 14: usage: back",
        "line 15: wait of 1e308 seconds is longer than the host can run (at most "
        "1125899906842624 frames)",
        "line 16: drag of 1e300 seconds is longer than the host can run (at most "
        "1125899906842624 frames)",
        "line 17: frames 2000000000000000 is more than the host can run (at most "
        "1125899906842624)",
        "line 18: 'inf' is not a number",
        "line 19: a finger is numbered 1 to 10",
        "line 20: a finger is numbered 1 to 10",
    };
    Outcome r = drive(lines);
    // One reply for each bad line and one for the closing `frames 2`; the header adds none.
    ASSERT_EQ(r.replies.size(), std::size(errors) + 1);
    for (size_t i = 0; i < std::size(errors); ++i)
        EXPECT_EQ(r.replies[i], json({{"ok", false}, {"error", errors[i]}}));
    // The total is exactly 2, so none of the refused lines, the oversized waits and drags among
    // them, moved the clock.
    EXPECT_EQ(r.replies.back(), json({{"ok", true}, {"frame", 2}})) << "no frame ran before";
    EXPECT_EQ(r.status, 0);
}

TEST_F(Headless, SetWritesSavedProgressBeforeTheGameStarts) {
    std::string data = (dir_ / "data").string();
    // The text after `=` decides the type: 2 and -3 come back as numbers, false as a boolean.
    Outcome first = drive({"dump"}, {"--data", data, "--set", "Stage2State=2", "--set",
                                     "VoiceState=false", "--set", "Level=-3"});
    ASSERT_EQ(first.replies.size(), 1u);
    EXPECT_EQ(first.replies[0]["settings"],
              json({{"Stage2State", 2}, {"VoiceState", false}, {"Level", -3}}));

    // The second run sets `Level` alone, and with another type. The new value replaces the number,
    // while the two other keys come from the folder the first run left.
    Outcome again = drive({"dump"}, {"--data", data, "--set", "Level=true"});
    EXPECT_EQ(again.replies[0]["settings"],
              json({{"Stage2State", 2}, {"VoiceState", false}, {"Level", true}}))
        << "the store keeps what the first run wrote";
}

TEST_F(Headless, BadCommandLinesStopBeforeTheGameStarts) {
    // The last case brings its own `--script` because `--data` has to stay the final argument to
    // be without a value; anything appended would be taken as that value.
    const std::vector<std::vector<std::string>> cases = {
        {"--set", "Stage2State=two"},
        {"--set", "=1"},
        {"--set", "Stage2State"},
        {"--size", "100"},
        {"--size", "0x100"},
        {"--epoch", "soon"},
        {"--bogus"},
        {"--script", "-", "--data"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {tree::kGameBinary, "--headless"};
        args.insert(args.end(), c.begin(), c.end());
        // The other cases get a valid script source, so a missing script cannot be the reason for
        // the refusal.
        if (std::find(c.begin(), c.end(), "--script") == c.end())
            args.insert(args.end(), {"--script", "-"});
        // `Child` empties the error file when it starts, so the usage text found below comes from
        // this case and not from the one before.
        hosttest::Child child(args, dir_ / "stderr.txt");
        // Should the host wrongly accept the arguments, it meets the end of its input and the test
        // fails instead of hanging.
        child.closeInput();
        EXPECT_FALSE(child.readLine());
        EXPECT_EQ(child.wait(), 2) << c[0];
        EXPECT_NE(hosttest::readText(dir_ / "stderr.txt").find("usage:"), std::string::npos);
    }
}

TEST_F(Headless, TheClockStartsAtTheEpoch) {
    // With no options the clock starts at 1700000000 and the window is 768x1024; the second run
    // replaces both.
    Outcome byDefault = drive({"dump"});
    EXPECT_TRUE(contains(byDefault.replies[0]["log"], "launched at clock 1700000000 in 768x1024"));
    Outcome chosen = drive({"dump"}, {"--epoch", "1234", "--size", "300x400"});
    EXPECT_TRUE(contains(chosen.replies[0]["log"], "launched at clock 1234 in 300x400"));
}

TEST_F(Headless, TheSameScriptGivesTheSameSnapshot) {
    // Whatever game is linked, on the built resources: the seed comes from the simulated clock.
    std::vector<std::string> script = {
        "wait 1.5", "tap 768 1024", "wait 1",    "drag 300 300 900 900",
        "wait 0.5", "back",         "frames 10", "dump"};
    // Two separate processes run the linked game, and their closing dumps are compared whole, so a
    // value that depends on real time or on addresses would show up here.
    Outcome a = drive(script, {}, false);
    Outcome b = drive(script, {}, false);
    ASSERT_EQ(a.replies.size(), script.size());
    ASSERT_EQ(b.replies.size(), script.size());
    EXPECT_EQ(a.replies.back(), b.replies.back());
    EXPECT_EQ(a.status, 0);
}

TEST_F(Headless, DecodeAheadDrawsEveryFrameWithoutAShot) {
    // The empty game shows no picture; the real game's textures are the bot's to look at.
    Outcome r = drive({"frames 2", "dump"}, {"--decode-ahead"});
    ASSERT_EQ(r.replies.size(), 2u);
    const json& snap = r.replies[1];
    // An object full of zeros, not null: with `--decode-ahead` frames are drawn though no shot is
    // taken, and the empty game has nothing to put in them.
    EXPECT_EQ(
        snap["draw"],
        json({{"calls", 0}, {"quads", 0}, {"textureSwitches", 0}, {"batches", json::array()}}))
        << r.log;
    EXPECT_EQ(snap["textures"], json({{"count", 0}, {"bytes", 0}}));
    EXPECT_TRUE(contains(snap["log"], "pictures as ASTC textures"));
}

TEST_F(Headless, ShotWritesAPictureOfTheWindowsPixelSize) {
    fs::path png = dir_ / "frame.png";
    // Both shots go to the same path, so the bytes checked at the end are those written after
    // `surface`.
    Outcome r = drive({"dump", "shot " + png.string(), "dump", "surface", "shot " + png.string()},
                      {"--size", "200x300"});
    ASSERT_EQ(r.replies.size(), 5u);
    EXPECT_TRUE(r.replies[0]["draw"].is_null());
    ASSERT_EQ(r.replies[1]["ok"], true) << r.replies[1].dump() << r.log;
    EXPECT_EQ(r.replies[1]["size"], json({200, 300}));
    EXPECT_TRUE(r.replies[2]["draw"].is_object());
    EXPECT_EQ(r.replies[4]["ok"], true) << "a shot after the surface was made anew";

    std::string bytes = hosttest::readText(png);
    // A PNG starts with an 8-byte signature, then the header chunk's length and type, 4 bytes
    // each, then width and height. The height ends at byte 24, so fewer bytes would make the reads
    // below run past the end.
    ASSERT_GE(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    // PNG numbers are big-endian. Each char goes through `uint8_t` first: where char is signed,
    // 200 is stored as a negative value and would spread its sign over the upper bits. The height
    // 300 arrives as 0, 0, 1, 44, which is 256 + 44.
    auto be32 = [&](size_t at) {
        return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
               (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
    };
    EXPECT_EQ(be32(16), 200u);
    EXPECT_EQ(be32(20), 300u);
}

TEST_F(Headless, DumpIntoAFileAndScriptsFromAFile) {
    fs::path script = dir_ / "script.txt";
    fs::path snapshot = dir_ / "snap.json";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the child opens it.
    std::ofstream(script) << "# from a file\nframes 4\ndump " << snapshot.string() << "\n";
    fs::path err = dir_ / "stderr.txt";
    hosttest::Child child(command({"--script", script.string()}), err);
    child.closeInput();
    json first = json::parse(*child.readLine());
    json second = json::parse(*child.readLine());
    EXPECT_EQ(child.wait(), 0);
    EXPECT_EQ(first, json({{"ok", true}, {"frame", 4}}));
    // The reply to a dump with a file name says where the snapshot went; the snapshot itself is
    // read from that file.
    EXPECT_EQ(second["file"], snapshot.string());
    json snap = json::parse(hosttest::readText(snapshot));
    EXPECT_EQ(snap["frame"], 4);
    EXPECT_FALSE(snap.contains("ok")) << "the file holds the snapshot alone";

    // Reuses the error file, which is emptied on start, so the message below is this child's own.
    hosttest::Child missing(command({"--script", (dir_ / "none.txt").string()}), err);
    EXPECT_EQ(missing.wait(), 2);
    EXPECT_NE(hosttest::readText(err).find("cannot read the script"), std::string::npos);
}

TEST_F(Headless, CostsReportEachScenesFramesBuildsAndDrawing) {
    std::string file = (dir_ / "costs.json").string();
    // Runs the linked game, since the empty one has no loading scene to hand over to a title.
    Outcome r = drive({"wait 4", "frames 30", "quit"}, {"--decode-ahead", "--costs", file}, false);
    ASSERT_EQ(r.status, 0) << r.log;
    std::ifstream in(file);
    ASSERT_TRUE(in) << "no report";
    json report = json::parse(in);
    ASSERT_EQ(report["scenes"].size(), 2u);
    const json& loading = report["scenes"][0];
    const json& title = report["scenes"][1];
    EXPECT_EQ(loading["scene"], "loading");
    // `wait 4` is 4 * 60 = 240 frames, and with the 30 after it the two scenes must share 270.
    EXPECT_EQ(title["scene"], "MainScene");
    // Every frame run is counted once, the one that built the title apart from the others.
    EXPECT_EQ(loading["frames"].get<int>() + title["frames"].get<int>(), 4 * 60 + 30);
    EXPECT_TRUE(loading["buildsUs"].empty());
    // The headless timeline waits for the loaders in every frame, and says so (FrameCostsTest
    // shows the wait kept out of the game's time).
    EXPECT_GT(loading["waitedUs"]["worst"].get<double>(), 0);
    ASSERT_EQ(title["buildsUs"].size(), 1u);
    EXPECT_GT(title["buildsUs"][0].get<double>(), 0);
    EXPECT_LE(title["logicUs"]["median"], title["logicUs"]["worst"]);
    // Each of those frames in order, for lining runs up frame by frame.
    const json& frames = title["logicFramesUs"];
    // The frame that built the title is in its frame count but not in this list, hence the one
    // added.
    EXPECT_EQ(frames.size() + 1, title["frames"].get<size_t>());
    EXPECT_EQ(std::max_element(frames.begin(), frames.end())->get<double>(),
              title["logicUs"]["worst"].get<double>());
    EXPECT_GE(title["drawCalls"]["worst"].get<int>(), 1);
    // The batches listed are those of the frame with the most draw calls, one entry for each call.
    EXPECT_EQ(title["busiestBatches"].size(), title["drawCalls"]["worst"].get<size_t>());
    EXPECT_GT(title["textureMiB"].get<double>(), 0);
    EXPECT_GT(report["peakRssMiB"].get<double>(), 0);
    // Sampled after the scene's drawn frames: above nothing, and never above the whole run's peak.
    EXPECT_GT(title["residentMiB"].get<double>(), 0);
    EXPECT_LE(title["residentMiB"].get<double>(), report["peakRssMiB"].get<double>());
}

// Names and files come from the script as bytes: a byte that is not UTF-8 or a NUL is answered
// like any other, and the reply stays valid JSON.
TEST_F(Headless, BytesThatAreNotUtf8AreAnsweredNotFatal) {
    // Neither byte can occur anywhere in UTF-8.
    const std::string bad = "\xff\xfe";
    const std::string shot = (dir_ / ("\xfe" + std::string(".png"))).string();
    const std::string dump = (dir_ / "\xff.json").string();
    // The length 8 is given because a plain literal would end at the NUL: "find " is 5 bytes, then
    // a, NUL and b.
    Outcome r = drive({"find " + bad, "tapnode " + bad, "shot " + shot, "dump " + dump,
                       std::string("find a\0b", 8), "nodes " + bad, "frames 1"});
    ASSERT_EQ(r.replies.size(), 7u) << r.log;
    // U+FFFD, the replacement character, once for each bad byte, so two bytes show as two
    // characters.
    const std::string shown = "\xef\xbf\xbd\xef\xbf\xbd";
    EXPECT_EQ(r.replies[0]["error"], "line 1: no node named '" + shown + "' in the running scene");
    EXPECT_EQ(r.replies[1]["error"], "line 2: no node named '" + shown + "' in the running scene");
    // The literal is split after `\xbd` because b is a hex digit and would be read as part of the
    // escape. The NUL is shown as the replacement character too.
    EXPECT_EQ(r.replies[4]["error"],
              "line 5: no node named 'a\xef\xbf\xbd"
              "b' in the running scene")
        << "not cut short at the NUL";
    EXPECT_TRUE(r.replies[5]["nodes"].contains(shown));
    // Replacement is for the reply's text alone; the file keeps the raw byte in its name.
    EXPECT_TRUE(fs::exists(dump)) << "written where the script says";
    EXPECT_TRUE(r.replies[3]["ok"]);
    EXPECT_EQ(r.replies[6]["ok"], true);
    EXPECT_EQ(r.status, 0);
}

// Two games on one data folder: the second plays on, shows the sign and saves nothing.
TEST_F(Headless, ASecondGameOnTheDataFolderSavesNothingAndShowsTheSign) {
    const std::string data = (dir_ / "data").string();
    // Its log has a file of its own, because `drive` writes to `stderr.txt` while this child is
    // still running.
    hosttest::Child first(command({"--data", data, "--set", "Stage1State=1", "--script", "-"}),
                          dir_ / "first.txt");
    first.send("find m_pNoSaveSign");
    ASSERT_TRUE(first.readLine());  // it has the folder now

    Outcome second = drive({"frames 2", "find m_pNoSaveSign", "dump"},
                           {"--data", data, "--set", "Stage2State=3"});
    ASSERT_EQ(second.replies.size(), 3u) << second.log;
    EXPECT_EQ(second.replies[1]["ok"], true) << second.replies[1];
    // `Stage1State` was read from the folder, while `Stage2State` is this run's own setting and
    // lives in its memory.
    EXPECT_EQ(second.replies[2]["settings"], json({{"Stage1State", 1}, {"Stage2State", 3}}))
        << "read once at the start, changed in memory";
    EXPECT_NE(second.log.find("another game is saving"), std::string::npos);

    // The first game has to end before the third starts, or the third would find the folder taken
    // as the second did.
    first.send("quit");
    first.closeInput();
    EXPECT_EQ(first.wait(), 0);
    Outcome third = drive({"find m_pNoSaveSign", "dump"}, {"--data", data});
    EXPECT_EQ(third.replies[0]["ok"], false) << "the owner shows no sign";
    // `Stage2State` is missing, which shows that the second game left nothing in the folder.
    EXPECT_EQ(third.replies[1]["settings"], json({{"Stage1State", 1}}));
}

}  // namespace
