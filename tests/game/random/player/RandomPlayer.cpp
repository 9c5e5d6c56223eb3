/*
 * Plays the headless game from a seed, checks it before each event, and turns a fault into a
 * script that can be replayed and shortened. playRandomly starts a Game in a temporary folder and
 * lets a Player alternate look(), which checks the state, with oneEvent(), which acts on what that
 * look saw. Faults found in replies and in snapshots meet in one RunResult, and the first one ends
 * the run. writeFault then saves the commands and has shrink call replay on shorter lists, each in
 * a new game; readScript reads such a script back.
 */
#include "tests/game/random/player/RandomPlayer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/game/bot/Bot.h"
#include "tests/game/random/player/Rng.h"
#include "tests/game/random/player/SceneTable.h"
#include "tests/support/TempDir.h"
#include "tests/support/TreePaths.h"

namespace game::random {

using bot::Bot;
using bot::Point;
using nlohmann::json;

namespace {

// Commands that watch keeps out of the recorded list, since a replay does not need them to reach
// the same state.
bool isQuery(const std::string& command) {
    return command == "dump" || command == "quit" || command.rfind("find ", 0) == 0 ||
           command.rfind("nodes", 0) == 0;
}

// A game of its own data folder; the folder goes with it.
// A second game may share the first one's data folder.
struct Game {
    // The order of the members matters: save and errorLog are built from the folder, and bot's
    // arguments from save. Destruction runs the other way, so the bot goes before the folder is
    // removed.
    testsupport::TempDir data{"meadow-random"};
    std::string save, errorLog = (data.path() / "stderr.txt").string();
    Bot bot;
    explicit Game(const GameArgs& args, const std::string& sharedSave = "")
        : save(sharedSave.empty() ? (data.path() / "save").string() : sharedSave),
          bot(bot::gameExecutable(), withData(args), errorLog) {}
    // The folder is added here and not in RunResult::args, so a script names no temporary path and
    // a replay gets a folder of its own.
    GameArgs withData(GameArgs args) const {
        args.insert(args.begin(),
                    {"--data", save, "--resources", std::string(tree::kBuildDir) + "/resources"});
        return args;
    }
    std::string log() const {
        std::ifstream f(errorLog);
        std::stringstream s;
        s << f.rdbuf();
        const std::string text = s.str();
        // Only the last 4000 bytes are kept, the end being where a dying game says why.
        return text.size() > 4000 ? text.substr(text.size() - 4000) : text;
    }
};

struct VisibleNode {
    std::string name;
    Point centre;
};

// An invisible node hides its whole subtree. A visible one without a name or a box is not listed
// itself, but its children are still searched. What counts is the centre, edges included: in a 768
// by 1024 window a centre at (768, 0) is listed and one at (-1, 10) is not, even if part of its
// box shows.
void collectVisible(const json& node, Point window, std::vector<VisibleNode>& out) {
    if (!node.value("visible", true))
        return;
    const std::string name = node.value("name", "");
    if (!name.empty() && node.contains("box")) {
        const json& b = node["box"];
        const Point c = Bot::centre(node);
        if (b[2].get<double>() > 0 && b[3].get<double>() > 0 && c.x >= 0 && c.y >= 0 &&
            c.x <= window.x && c.y <= window.y)
            out.push_back({name, c});
    }
    if (node.contains("children"))
        for (const json& child : node["children"])
            collectVisible(child, window, out);
}

// Who writes the data folder: the owner's snapshots are checked against the file on disk; a
// second game on the folder must show its sign.
enum class Role { Owner, Second };

// Call look() before each oneEvent(): the events choose their targets from the snapshot it stored.
// The bot, generator, options and result are held by reference and must outlive the player.
class Player {
  public:
    Player(Bot& bot, Rng& rng, const RunOptions& options, RunResult& result, std::string save = "",
           Role role = Role::Owner, Fingers* fingers = nullptr)
        : bot_(bot),
          rng_(rng),
          options_(options),
          result_(result),
          save_(std::move(save)),
          role_(role),
          fingers_(fingers) {}

    // Looks at the game; false once a fault is found.
    bool look() {
        snapshot_ = bot_.snapshot();
        // watch may already have stored a fault from a reply; it must stand, so no further check
        // is made.
        if (result_.fault)
            return false;
        auto f = checkSnapshot(snapshot_, fingers_);
        if (!f && role_ == Role::Owner && !save_.empty())
            f = checkSavedFile(save_, snapshot_);
        // The sign goes on a scene in the frame after it came, so a scene new since the last look
        // may not have it yet, nor while the game is paused: missing from one scene over two
        // frames that ran is a fault.
        if (!f && role_ == Role::Second && !paused_ && snapshot_["tree"].is_object()) {
            const long frame = snapshot_.value("frame", 0L);
            const std::string scene = snapshot_.value("scene", "?");
            // With the sign missing at frame 100, firstMiss_ becomes 100; a look at frame 101 lets
            // it pass and one at 102 makes it a fault. Seeing the sign, or another scene, starts
            // the count afresh.
            if (Bot::findIn(snapshot_["tree"], "m_pNoSaveSign"))
                firstMiss_ = -1;
            else if (firstMiss_ < 0 || scene != missScene_)
                firstMiss_ = frame, missScene_ = scene;
            else if (frame - firstMiss_ >= 2)
                f = Fault{faults::kSecond, "in " + snapshot_.value("scene", "?") + " from frame " +
                                               std::to_string(firstMiss_) + " to " +
                                               std::to_string(frame)};
        }
        if (f) {
            result_.fault = f;
            return false;
        }
        result_.coverage.note(snapshot_);
        const json& tree = snapshot_["tree"];
        // Without a tree the last known size stays in use, at first the default of window_.
        if (tree.is_object())
            window_ = {tree["size"][0].get<double>(), tree["size"][1].get<double>()};
        return true;
    }

    // Picks one kind of event in proportion to its weight; a weight of 0 rules it out. Off a
    // stage, with shots on and the game running, the weights add up to 90. A pick of 40 loses 20
    // for tapVisibleNode and 18 for poke, and the 2 left falls under the 10 of tapAnywhere.
    void oneEvent() {
        struct Kind {
            int weight;
            void (Player::*run)();
        };
        const bool stage = row() && row()->stage > 0;
        // playWell calls through row() unchecked, so its weight must stay 0 whenever the scene has
        // no row or no play function. A paused game gives pauseOrResume 30 instead of 1, so that
        // it does not spend most of the run paused.
        const Kind kinds[] = {
            {20, &Player::tapVisibleNode},
            {18, &Player::poke},
            {stage && row()->play ? 14 : 0, &Player::playWell},
            {10, &Player::tapAnywhere},
            {7, &Player::dragAnywhere},
            {4, &Player::dragNodeToNode},
            {4, &Player::twoFingers},
            {3, &Player::mash},
            {3, &Player::cancelledTouch},
            {2, &Player::dangling},
            {3, &Player::back},
            {paused_ ? 30 : 1, &Player::pauseOrResume},
            {1, &Player::surface},
            {options_.shots ? 1 : 0, &Player::screenshot},
            {10, &Player::shortWait},
            {3, &Player::longWait},
        };
        int total = 0;
        for (const Kind& k : kinds)
            total += k.weight;
        int pick = rng_.below(total);
        for (const Kind& k : kinds) {
            if (pick < k.weight) {
                (this->*k.run)();
                return;
            }
            pick -= k.weight;
        }
    }

  private:
    const SceneRow* row() const { return rowForScene(snapshot_.value("scene", "")); }

    // Reaches 20 past each edge, so some touches land outside the window.
    Point anywhere() {
        return {rng_.between(-20.0, window_.x + 20), rng_.between(-20.0, window_.y + 20)};
    }
    // Empty when the snapshot has no tree or nothing in it qualifies; the callers then fall back
    // on plain coordinates.
    std::optional<VisibleNode> visibleNode() {
        std::vector<VisibleNode> nodes;
        if (snapshot_["tree"].is_object())
            collectVisible(snapshot_["tree"], window_, nodes);
        if (nodes.empty())
            return std::nullopt;
        return nodes[size_t(rng_.below(int(nodes.size())))];
    }
    std::string at(Point p) { return Bot::number(p.x) + " " + Bot::number(p.y); }
    void send(const std::string& command) { bot_.send(command); }

    void tapVisibleNode() {
        if (auto n = visibleNode())
            send("tapnode " + n->name);
        else
            tapAnywhere();
    }
    // Taps a name from the scene's table without asking whether that node is there or visible now,
    // unlike tapVisibleNode.
    void poke() {
        const SceneRow* r = row();
        if (!r)
            return tapVisibleNode();
        // The list must not be empty: below(0) gives 0, and the index would then be out of range.
        // A row off the map therefore needs at least one poke of its own.
        const std::vector<std::string> pokes = pokesFor(*r);
        send("tapnode " + pokes[size_t(rng_.below(int(pokes.size())))]);
    }
    void playWell() { row()->play(bot_, rng_); }
    void tapAnywhere() { send("tap " + at(anywhere())); }
    void dragAnywhere() {
        send("drag " + at(anywhere()) + " " + at(anywhere()) + " " +
             Bot::number(rng_.between(0.0, 1.5)));
    }
    void dragNodeToNode() {
        auto from = visibleNode(), to = visibleNode();
        if (!from || !to)
            return dragAnywhere();
        send("drag " + at(from->centre) + " " + at(to->centre) + " " +
             Bot::number(rng_.between(0.05, 1.0)));
    }
    // Ids 1 and 2 keep the fingers apart. Each is lifted with the coordinates of its own down,
    // even after a move, and either may go first.
    void twoFingers() {
        const Point a = anywhere(), b = anywhere();
        send("down " + at(a) + " 1");
        send("down " + at(b) + " 2");
        if (rng_.chance(0.5))
            send("move " + at(anywhere()) + " 2");
        if (rng_.chance(0.5))
            send("move " + at(anywhere()) + " 1");
        const bool firstUpFirst = rng_.chance(0.5);
        send("up " + at(firstUpFirst ? a : b) + (firstUpFirst ? " 1" : " 2"));
        send("up " + at(firstUpFirst ? b : a) + (firstUpFirst ? " 2" : " 1"));
    }
    // Three to five fingers on the glass at once, kept down a while, moved, let go in any order.
    void mash() {
        const int n = rng_.between(3, 5);
        std::vector<std::pair<std::string, Point>> fingers;  // id, where it went down
        for (int i = 0; i < n; ++i) {
            fingers.emplace_back(std::to_string(i + 1), anywhere());
            send("down " + at(fingers.back().second) + " " + fingers.back().first);
        }
        send("wait " + Bot::number(rng_.between(0.2, 4.0)));
        for (const auto& [id, where] : fingers)
            if (rng_.chance(0.3))
                send("move " + at(anywhere()) + " " + id);
        while (!fingers.empty()) {
            // Draws among the fingers still down and erases the one lifted, so each gets exactly
            // one up.
            const size_t i = size_t(rng_.below(int(fingers.size())));
            send("up " + at(fingers[i].second) + " " + fingers[i].first);
            fingers.erase(fingers.begin() + long(i));
            if (rng_.chance(0.5))
                send("wait " + Bot::number(rng_.between(0.1, 3.5)));
        }
    }
    void cancelledTouch() {
        const Point a = anywhere();
        send("down " + at(a));
        if (rng_.chance(0.5))
            send("move " + at(anywhere()));
        send("cancel " + at(a));
    }
    // A finger that went down and never came up, or came up from nowhere.
    void dangling() { send((rng_.chance(0.5) ? "down " : "up ") + at(anywhere())); }
    void back() { send("back"); }
    // paused_ is the player's own record of what it sent, not read from the game. Both the weights
    // and the check for the second game's sign rely on it.
    void pauseOrResume() {
        paused_ = !paused_;
        send(paused_ ? "pause" : "resume");
    }
    void surface() { send("surface"); }
    void screenshot() { send("shot /dev/null"); }
    void shortWait() { send("frames " + std::to_string(rng_.between(1, 30))); }
    void longWait() { send("wait " + Bot::number(rng_.between(1.0, 35.0))); }

    Bot& bot_;
    Rng& rng_;
    const RunOptions& options_;
    RunResult& result_;
    json snapshot_;
    std::string save_;
    Role role_;
    Fingers* fingers_;     // null: a game whose fingers are not followed
    long firstMiss_ = -1;  // the frame since which the second game's sign is missing
    std::string missScene_;
    Point window_{768, 1024};
    bool paused_ = false;
};

// Watches every reply; a fault is kept where the command that caused it was sent.
void watch(Bot& bot, RunResult& result, Fingers& fingers) {
    // The callback holds references to result and fingers, so both must outlive the bot.
    bot.onReply([&result, &fingers](const std::string& command, const json& reply) {
        fingers.note(command);
        if (!isQuery(command))
            result.commands.push_back(command);
        // Only the first fault is kept; later replies must not cover the cause.
        if (!result.fault)
            result.fault = checkReply(command, reply);
    });
}

}  // namespace

// The start has its own stream, made by changing the seed, so its draws do not shift those of the
// play. The same seed and fresh flag give the same arguments.
GameArgs randomStart(uint64_t seed, bool fresh) {
    Rng rng(seed ^ 0x5EEDULL);
    constexpr const char* kSizes[] = {"768x1024", "480x800", "1200x1600", "300x400", "1536x2048"};
    GameArgs args{"--size", kSizes[rng.below(int(std::size(kSizes)))], "--epoch",
                  std::to_string(1700000000 + rng.below(100000000))};
    if (fresh)
        return args;
    // Progress that opens a random number of stages, each at a random rating.
    const std::vector<int> stages = stagesInTheGame();
    // From none to all of the stages, taken from the front of the list: with 2 drawn, the first
    // two get a state and the rest stay unset. A stage with a best state of 1 can only get 1, one
    // with 3 gets 1 to 3.
    const int opened = rng.below(int(stages.size()) + 1);
    for (int i = 0; i < opened; ++i) {
        const SceneRow* r = rowForStage(stages[size_t(i)]);
        const int best = r ? r->bestState : 1;
        args.push_back("--set");
        args.push_back("Stage" + std::to_string(stages[size_t(i)]) +
                       "State=" + std::to_string(rng.between(1, best)));
    }
    if (rng.chance(0.3)) {
        args.push_back("--set");
        args.push_back("VoiceState=false");
    }
    return args;
}

RunResult playRandomly(const RunOptions& options) {
    RunResult result;
    result.args = randomStart(options.seed, options.fresh);
    // The owner's fingers are followed through every command its bot sends, up to the quit that
    // the game's end sends: they outlive the game.
    Fingers fingers;
    Game game(result.args);
    Rng rng(options.seed);
    watch(game.bot, result, fingers);
    // Only this player checks the saved file, since it alone is given the save's path.
    Player player(game.bot, rng, options, result, game.save, Role::Owner, &fingers);
    // Now and then a second game plays on the same folder, started once the first has it.
    std::optional<Game> second;
    Rng secondRng(options.seed ^ 0x5eed);
    std::optional<Player> other;
    while (result.events < options.events && player.look()) {
        // Seeds 3, 11, 19 and so on get the second game. It starts after the first look has
        // passed.
        if (!second && options.seed % 8 == 3) {
            second.emplace(result.args, game.save);
            other.emplace(second->bot, secondRng, options, result, "", Role::Second);
        }
        // The second player acts in about a quarter of the turns. Its events are not counted, and
        // its bot is not watched, but a fault from its look lands in the same result.
        if (other && rng.chance(0.25)) {
            if (!other->look())
                break;
            other->oneEvent();
        }
        player.oneEvent();
        ++result.events;
    }
    // The log goes after a line break because writeScript copies only the first line of the
    // detail. It must be read before game goes out of scope and takes the folder along.
    if (result.fault && result.fault->kind == faults::kGameGone)
        result.fault->detail += "\n" + game.log();
    return result;
}

// Follows the order of a watched run: the finger is noted first, then the reply is checked, then a
// snapshot. errorLog is written only when a fault is returned.
std::optional<Fault> replay(const GameArgs& args, const std::vector<std::string>& commands,
                            std::string* errorLog) {
    Game game(args);
    Fingers fingers;
    for (const std::string& command : commands) {
        fingers.note(command);
        if (auto f = checkReply(command, game.bot.send(command))) {
            if (errorLog)
                *errorLog = game.log();
            return f;
        }
        if (auto f = checkSnapshot(game.bot.snapshot(), &fingers)) {
            if (errorLog)
                *errorLog = game.log();
            return f;
        }
    }
    return std::nullopt;
}

// The full list is taken to fail and is not tried itself; if no shorter one fails, it comes back
// unchanged. With 8 commands of which only the 6th matters, dropping 1 to 4 leaves 5 to 8,
// dropping 7 and 8 leaves 5 and 6, and dropping 5 leaves the 6th alone, after 4 trials.
std::vector<std::string> shrink(std::vector<std::string> commands,
                                const std::function<bool(const std::vector<std::string>&)>& fails,
                                int maxTrials) {
    // Delta debugging: drop ever smaller chunks while the rest still fails.
    size_t chunks = 2;
    int trials = 0;
    while (commands.size() >= 2 && trials < maxTrials) {
        // Rounded up, so the size is at least 1 and the chunks cover the list: 5 commands in 2
        // chunks make 3 and 2.
        const size_t size = (commands.size() + chunks - 1) / chunks;
        bool dropped = false;
        for (size_t start = 0; start < commands.size() && trials < maxTrials; start += size) {
            std::vector<std::string> rest(commands.begin(), commands.begin() + long(start));
            rest.insert(rest.end(),
                        commands.begin() + long(std::min(start + size, commands.size())),
                        commands.end());
            ++trials;
            if (fails(rest)) {
                commands = std::move(rest);
                // One chunk is gone, so one fewer keeps the size about the same. The scan then
                // starts over, as the old offsets no longer fit.
                chunks = std::max<size_t>(chunks - 1, 2);
                dropped = true;
                break;
            }
        }
        if (!dropped) {
            // Chunks of one command were tried and none could go, so finer cuts are impossible.
            if (size == 1)
                break;
            chunks = std::min(chunks * 2, commands.size());
        }
    }
    return commands;
}

namespace {

void writeScript(const std::string& file, const RunResult& run, uint64_t seed,
                 const std::vector<std::string>& commands, const std::string& replayTool) {
    std::ofstream out(file);
    // Expects run.fault to be set. The detail is cut at its first line break because a further
    // line would lack the # and be read back as a command.
    out << "# " << run.fault->kind << ": "
        << run.fault->detail.substr(0, run.fault->detail.find('\n')) << "\n# seed " << seed << ", "
        << commands.size() << " commands of the " << run.commands.size() << " sent\n# args:";
    // Joined by spaces and split on them by readScript, so an argument must not contain one.
    for (const std::string& a : run.args)
        out << " " << a;
    out << "\n# replay: " << replayTool << " --replay " << file << "\n";
    for (const std::string& c : commands)
        out << c << "\n";
}

}  // namespace

std::string writeFault(const RunResult& run, uint64_t seed, const std::string& dir,
                       const std::string& replayTool) {
    std::filesystem::create_directories(dir);
    const std::string base = dir + "/seed-" + std::to_string(seed);
    // The full script is written before shrinking, which may take hundreds of replays, so it is
    // there even if that is interrupted.
    writeScript(base + ".script", run, seed, run.commands, replayTool);
    const std::string kind = run.fault->kind;
    // The second game's commands are not in the script: a replay has one game only.
    if (kind == faults::kSecond)
        return base + ".script";
    std::vector<std::string> smallest = shrink(run.commands, [&](const auto& commands) {
        auto f = replay(run.args, commands);
        // Only the same kind of fault counts, or the list could shrink towards a different one.
        return f && f->kind == kind;
    });
    writeScript(base + ".min.script", run, seed, smallest, replayTool);
    return base + ".min.script";
}

// Appends to args and commands without clearing them. Blank lines and # lines other than the
// arguments are skipped; false means only that the file could not be opened.
bool readScript(const std::string& file, GameArgs& args, std::vector<std::string>& commands) {
    std::ifstream in(file);
    if (!in)
        return false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("# args:", 0) == 0) {
            // The prefix is 7 characters long; what follows, such as --size 768x1024, becomes one
            // argument per word.
            std::istringstream words(line.substr(7));
            for (std::string w; words >> w;)
                args.push_back(w);
        } else if (!line.empty() && line[0] != '#') {
            commands.push_back(line);
        }
    }
    return true;
}

}  // namespace game::random
