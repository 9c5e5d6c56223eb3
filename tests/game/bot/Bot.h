#pragma once
// A player for the headless game: runs `meadow-clinic --headless --script -` as a child process,
// sends it one command at a time and reads the one-line JSON reply, finds nodes by name in the
// snapshot and touches them. Knows nothing of any stage; a stage's play is written on top of it.
#include <sys/types.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace game::bot {

struct Point {
    double x = 0, y = 0;
};

class Bot {
  public:
    // `args` go after `--headless`, before `--script -` (for instance --data DIR, --set K=V). The
    // game's log (and any sanitizer report) goes to `errorLog`.
    explicit Bot(const std::string& executable, const std::vector<std::string>& args = {},
                 const std::string& errorLog = "/dev/null");
    ~Bot();
    Bot(const Bot&) = delete;
    Bot& operator=(const Bot&) = delete;

    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Called with every command sent and its reply, queries included, as each reply is read.
    void onReply(std::function<void(const std::string&, const nlohmann::json&)> observer) {
        observer_ = std::move(observer);
    }
    // Sends one command and returns its reply; {"ok": false, "error": ...} when the game is gone.
    nlohmann::json send(const std::string& command);
    // Sends one command and leaves its reply to be read before the next one's.
    void post(const std::string& command);
    // Ends the game and returns its exit status (0 when it ended cleanly).
    int quit();
    // SIGKILL, as when the tablet's battery dies: nothing of the game runs after it.
    int kill();

    // ---- Looking ----------------------------------------------------------------------------
    nlohmann::json snapshot() { return send("dump"); }
    // The frame, scene, globals and the stage's state, and under "nodes" only the named nodes,
    // each without its children (null where the running scene has none): far cheaper than a
    // snapshot for a bot that polls.
    nlohmann::json look(const std::vector<std::string>& names = {});
    // A node of a look; null when the scene had none of that name.
    static const nlohmann::json* node(const nlohmann::json& look, const std::string& name);
    std::string scene() { return look().value("scene", ""); }
    // The first node of that name in the running scene, as the snapshot shows it.
    std::optional<nlohmann::json> find(const std::string& name);
    // The centre of a node's box, in window points.
    static Point centre(const nlohmann::json& node);
    // The first node of that name in a snapshot's tree, or null.
    static const nlohmann::json* findIn(const nlohmann::json& tree, const std::string& name);
    // Whether a point lies in a node's box (edges included).
    static bool boxContains(const nlohmann::json& box, Point p);
    std::optional<Point> centreOf(const std::string& name);
    // The window size, from the running scene's box; asked for once.
    Point window();

    // ---- Time -------------------------------------------------------------------------------
    // Time and touches are sent without waiting for their replies, which the next command that
    // looks reads.
    void frames(int n) { queue("frames " + std::to_string(n), std::nullopt); }
    void wait(double seconds) { queue("wait " + number(seconds), std::nullopt); }
    // Runs `step` frames at a time until `done` holds for a look at the named nodes, or
    // `maxSeconds` pass.
    bool waitUntil(const std::function<bool(const nlohmann::json&)>& done, double maxSeconds = 10,
                   int step = 5, const std::vector<std::string>& names = {});
    bool waitForScene(const std::string& scene, double maxSeconds = 15);

    // ---- Touches ----------------------------------------------------------------------------
    void down(Point p) { touch("down", p); }
    void move(Point p) { touch("move", p); }
    void up(Point p) { touch("up", p); }
    void tap(Point p) { touch("tap", p); }
    bool tapNode(const std::string& name);
    // Picks up the named node, drags it onto the centre of `target` (optionally aiming a point
    // `offset` away from the finger at it) and lets go.
    bool dragNodeTo(const std::string& name, const std::string& target, Point offset = {});
    // Where the finger last was.
    Point finger() const { return finger_; }
    // Every touch so far as a desktop autoplay file (frames counted from the start, window
    // points from the top-left of a window `height` points high), ending with a quit `tail`
    // frames after the last touch.
    std::string autoplay(double height, int tail);
    // Marks this moment of the play for a screenshot named `shot` in script().
    void mark(const std::string& shot);
    // Every touch so far as a headless script, the marked screenshots taken where they were
    // marked, ending `tail` frames after the last touch with the snapshot in snapshot.json.
    std::string script(int tail);

    static std::string number(double v);

  private:
    struct Touch {
        long frame;
        std::string kind;
        Point at;
    };
    struct Mark {
        long frame;
        std::string shot;
    };
    // A command whose reply is not read yet; a touch is recorded once its reply names the frame.
    struct Pending {
        std::string command;
        std::optional<Touch> touch;
    };
    int reap();
    // Like post, but left in the buffer until a reply is awaited.
    void queue(const std::string& command, std::optional<Touch> touch);
    void touch(const char* command, Point p);
    void record(Touch t);
    nlohmann::json receive();
    void drain();
    nlohmann::json readReply();

    pid_t pid_ = -1;
    std::vector<Touch> touches_;
    std::vector<Mark> marks_;
    long frame_ = 0;
    std::optional<Point> window_;
    std::deque<Pending> unread_;
    FILE* in_ = nullptr;   // the game's standard input
    FILE* out_ = nullptr;  // its standard output
    Point finger_;
    std::function<void(const std::string&, const nlohmann::json&)> observer_;
};

// The game built next to the tests.
std::string gameExecutable();

}  // namespace game::bot
