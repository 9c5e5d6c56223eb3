// What a reader runs or reads must stay true. docs/headless.md: its example script runs on the
// built game with every reply ok, it uses every command the table lists, and the snapshot it
// describes is the one the host gives. tools/demo.script (`make run` without a display): it plays
// every stage through and ends on the map with every stage done.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "tests/host/headless/Subprocess.h"
#include "tests/support/TempDir.h"
#include "tests/support/TreePaths.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Doc {
    std::set<std::string> commands, snapshotFields, nodeFields;
    std::vector<std::string> script;
};

// The first backticked word of each row of the table under `heading`, or with !firstOnly each
// backticked word of the row's first cell.
void tableWords(const std::vector<std::string>& lines, const std::string& heading,
                std::set<std::string>& out, bool firstOnly) {
    static const std::regex word("`([a-z]+)");
    bool inSection = false;
    for (const std::string& l : lines) {
        if (l.rfind("#", 0) == 0) {
            inSection = l == heading;
            continue;
        }
        // Fields of one kind of node ("labels only: ...") are not on every scene's nodes.
        if (!inSection || l.rfind("| `", 0) != 0 || l.find(" only: ") != std::string::npos)
            continue;
        std::string cell = l.substr(1, l.find('|', 1) - 1);
        for (std::sregex_iterator it(cell.begin(), cell.end(), word), end; it != end; ++it) {
            out.insert((*it)[1]);
            if (firstOnly)
                break;
        }
    }
}

Doc readDoc() {
    std::ifstream in(fs::path(tree::kSourceDir) / "docs/headless.md");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    Doc d;
    tableWords(lines, "## Commands", d.commands, true);
    tableWords(lines, "## The snapshot", d.snapshotFields, true);
    tableWords(lines, "### A node", d.nodeFields, false);
    bool inScript = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("the docs test runs this script") != std::string::npos &&
            i + 1 < lines.size())
            inScript = true, ++i;
        else if (inScript && lines[i] == "```")
            break;
        else if (inScript)
            d.script.push_back(lines[i]);
    }
    return d;
}

void collectKeys(const json& node, std::set<std::string>& keys) {
    for (const auto& [k, v] : node.items())
        keys.insert(k);
    for (const json& c : node.value("children", json::array()))
        collectKeys(c, keys);
}

std::vector<std::string> readLines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

size_t commandsIn(const std::vector<std::string>& script) {
    return size_t(std::count_if(script.begin(), script.end(),
                                [](const std::string& l) { return !l.empty() && l[0] != '#'; }));
}

// Runs the script on the built game; the files it writes go to `dir`. Every reply, in order.
std::vector<json> runScript(const std::vector<std::string>& script, const fs::path& dir) {
    hosttest::Child child({tree::kGameBinary, "--headless", "--script", "-"}, dir / "err.txt");
    EXPECT_TRUE(child.started());
    for (std::string l : script) {
        for (const char* writes : {"shot ", "dump "})
            if (l.rfind(writes, 0) == 0)
                l = writes + (dir / l.substr(5)).string();
        child.send(l);
    }
    child.closeInput();
    std::vector<json> replies;
    while (auto line = child.readLine())
        replies.push_back(json::parse(*line));
    EXPECT_EQ(child.wait(), 0);
    return replies;
}

TEST(HeadlessDocs, TheExampleUsesEveryCommandAndRunsOnTheGameAsDescribed) {
    Doc doc = readDoc();
    ASSERT_GE(doc.commands.size(), 15u);
    ASSERT_FALSE(doc.script.empty()) << "the example script was not found";
    std::set<std::string> used;
    for (const std::string& l : doc.script) {
        std::string first = l.substr(0, l.find(' '));
        if (!first.empty() && first[0] != '#')
            used.insert(first);
    }
    for (const std::string& c : doc.commands)
        EXPECT_TRUE(used.count(c)) << "the example does not use " << c;

    testsupport::TempDir dir{"mc-docs"};
    std::vector<json> replies = runScript(doc.script, dir.path());
    EXPECT_EQ(replies.size(), commandsIn(doc.script)) << "one reply a command";
    json snapshot;
    for (const json& r : replies) {
        EXPECT_TRUE(r.value("ok", false)) << r.dump();
        if (r.contains("tree"))
            snapshot = r;
    }
    ASSERT_TRUE(snapshot.is_object()) << "no snapshot among the replies";
    for (const std::string& f : doc.snapshotFields)
        EXPECT_TRUE(snapshot.contains(f)) << f;
    std::set<std::string> keys;
    collectKeys(snapshot["tree"], keys);
    for (const std::string& f : doc.nodeFields)
        EXPECT_TRUE(keys.count(f)) << "no node in the rabbit's scene has " << f;
    EXPECT_TRUE(fs::exists(dir.path() / "rabbit.png"));
    EXPECT_TRUE(fs::exists(dir.path() / "snapshot.json"));
}

TEST(HeadlessDocs, TheDemoPlaysEveryStageThroughToTheMap) {
    std::vector<std::string> script = readLines(fs::path(tree::kSourceDir) / "tools/demo.script");
    testsupport::TempDir dir{"mc-demo"};
    std::vector<json> replies = runScript(script, dir.path());
    ASSERT_EQ(replies.size(), commandsIn(script));
    for (const json& r : replies)
        EXPECT_TRUE(r.value("ok", false)) << r.dump();
    std::ifstream in(dir.path() / "snapshot.json");
    json last = json::parse(in, nullptr, false);
    ASSERT_TRUE(last.is_object());
    EXPECT_EQ(last["scene"], "MapScene");
    // Every stage done: the treatments completed, the mini-games won with three stars. A stale
    // demo (after a change to a stage's play) is made again by the whole-game bot test: copy
    // build/asan/wholegame.script over tools/demo.script.
    const int done[5] = {1, 3, 1, 3, 1};
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(last["settings"]["Stage" + std::to_string(k) + "State"], done[k - 1])
            << "stage " << k << "; if the play changed, copy build/asan/wholegame.script over "
            << "tools/demo.script";
}

}  // namespace
