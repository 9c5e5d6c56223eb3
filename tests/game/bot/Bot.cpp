#include "tests/game/bot/Bot.h"
#include "tests/support/TreePaths.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

extern char** environ;

namespace game::bot {

using nlohmann::json;

std::string gameExecutable() {
    return std::string(tree::kBuildDir) + "/host/app/meadow-clinic";
}

Bot::Bot(const std::string& executable, const std::vector<std::string>& args,
         const std::string& errorLog) {
    int toGame[2], fromGame[2];
    if (pipe(toGame) != 0 || pipe(fromGame) != 0)
        return;
    std::vector<std::string> words{executable, "--headless"};
    words.insert(words.end(), args.begin(), args.end());
    words.push_back("--script");
    words.push_back("-");
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toGame[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromGame[1], STDOUT_FILENO);
    // The game's log is long and the replies carry what a bot needs.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorLog.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (int fd : {toGame[0], toGame[1], fromGame[0], fromGame[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    pid_t pid = -1;
    const int failed =
        posix_spawn(&pid, executable.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(toGame[0]);
    close(fromGame[1]);
    if (failed) {
        close(toGame[1]);
        close(fromGame[0]);
        return;
    }
    // A game that dies mid-play must not take the bot with it on the next write.
    signal(SIGPIPE, SIG_IGN);
    pid_ = pid;
    in_ = fdopen(toGame[1], "w");
    out_ = fdopen(fromGame[0], "r");
}

Bot::~Bot() {
    if (running())
        quit();
}

json Bot::send(const std::string& command) {
    post(command);
    while (unread_.size() > 1)
        receive();
    return receive();
}

void Bot::post(const std::string& command) {
    if (!running())
        return;
    queue(command, std::nullopt);
    fflush(in_);
}

void Bot::queue(const std::string& command, std::optional<Touch> touch) {
    if (!running())
        return;
    // Left in the buffer until a reply is awaited: a run of frames and touches costs the game one
    // wake-up, not one each.
    fputs((command + "\n").c_str(), in_);
    unread_.push_back({command, std::move(touch)});
    // Read now and then, or both pipes could fill and leave the game and the bot waiting on each
    // other.
    while (unread_.size() > 64)
        receive();
}

json Bot::receive() {
    if (!running() || unread_.empty())
        return {{"ok", false}, {"error", "the game is not running"}};
    fflush(in_);
    Pending sent = std::move(unread_.front());
    unread_.pop_front();
    json reply = readReply();
    if (sent.touch)
        record(*sent.touch);
    if (observer_)
        observer_(sent.command, reply);
    return reply;
}

void Bot::drain() {
    while (!unread_.empty())
        receive();
}

json Bot::readReply() {
    char* line = nullptr;
    size_t capacity = 0;
    const ssize_t n = getline(&line, &capacity, out_);
    std::string text = n > 0 ? std::string(line, size_t(n)) : std::string();
    free(line);
    if (text.empty())
        return {{"ok", false}, {"error", "the game ended"}};
    json reply = json::parse(text, nullptr, false);
    if (reply.is_discarded())
        return {{"ok", false}, {"error", "not JSON: " + text}};
    frame_ = reply.value("frame", frame_);
    return reply;
}

int Bot::quit() {
    if (!running())
        return -1;
    // Read the reply before closing, or the game's last write would break its pipe.
    send("quit");
    return reap();
}

int Bot::kill() {
    if (!running())
        return -1;
    ::kill(pid_, SIGKILL);
    return reap();
}

int Bot::reap() {
    unread_.clear();
    fclose(in_);
    fclose(out_);
    in_ = out_ = nullptr;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::optional<json> Bot::find(const std::string& name) {
    json reply = send("find " + name);
    if (!reply.value("ok", false))
        return std::nullopt;
    return reply["node"];
}

json Bot::look(const std::vector<std::string>& names) {
    std::string command = "nodes";
    for (const std::string& n : names)
        command += " " + n;
    return send(command);
}

const json* Bot::node(const json& look, const std::string& name) {
    auto nodes = look.find("nodes");
    if (nodes == look.end())
        return nullptr;
    auto found = nodes->find(name);
    return found == nodes->end() || found->is_null() ? nullptr : &*found;
}

Point Bot::centre(const json& node) {
    const json& b = node["box"];
    return {b[0].get<double>() + b[2].get<double>() / 2,
            b[1].get<double>() + b[3].get<double>() / 2};
}

const json* Bot::findIn(const json& node, const std::string& name) {
    if (node.value("name", "") == name)
        return &node;
    if (!node.contains("children"))
        return nullptr;
    for (const json& child : node["children"])
        if (const json* found = findIn(child, name))
            return found;
    return nullptr;
}

bool Bot::boxContains(const json& box, Point p) {
    const double x = box[0], y = box[1], w = box[2], h = box[3];
    return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h;
}

std::optional<Point> Bot::centreOf(const std::string& name) {
    if (auto node = find(name))
        return centre(*node);
    return std::nullopt;
}

Point Bot::window() {
    // Set when the game starts: asked for once.
    if (!window_) {
        const json tree = snapshot()["tree"];
        window_ = Point{tree["size"][0].get<double>(), tree["size"][1].get<double>()};
    }
    return *window_;
}

bool Bot::waitUntil(const std::function<bool(const json&)>& done, double maxSeconds, int step,
                    const std::vector<std::string>& names) {
    const int rounds = int(std::ceil(maxSeconds * 60 / step));
    for (int i = 0; i <= rounds; ++i) {
        if (done(look(names)))
            return true;
        frames(step);
    }
    return false;
}

bool Bot::waitForScene(const std::string& name, double maxSeconds) {
    return waitUntil([&](const json& s) { return s.value("scene", "") == name; }, maxSeconds);
}

std::string Bot::number(double v) {
    std::ostringstream s;
    s.precision(10);
    s << v;
    return s.str();
}

void Bot::touch(const char* command, Point at) {
    // On whole points, as a desktop mouse reports them, so that a recorded play replays exactly.
    const Point p{std::round(at.x), std::round(at.y)};
    finger_ = p;
    queue(std::string(command) + " " + number(p.x) + " " + number(p.y), Touch{0, command, p});
}

void Bot::record(Touch t) {
    // The reply names the frame after the command's own frames, in which the event was queued.
    if (t.kind == "tap") {
        touches_.push_back({frame_ - 2, "down", t.at});
        touches_.push_back({frame_ - 1, "up", t.at});
    } else {
        touches_.push_back({frame_ - 1, t.kind, t.at});
    }
}

std::string Bot::autoplay(double height, int tail) {
    drain();
    std::ostringstream out;
    for (const Touch& t : touches_)
        out << t.frame << " " << t.kind << " " << t.at.x << " " << height - t.at.y << "\n";
    out << (touches_.empty() ? 0 : touches_.back().frame) + tail << " quit\n";
    return out.str();
}

void Bot::mark(const std::string& shot) {
    // The frame count is that of the last reply: take in every reply still on its way.
    drain();
    marks_.push_back({frame_, shot});
}

std::string Bot::script(int tail) {
    drain();
    std::ostringstream out;
    long at = 0;
    auto runTo = [&](long frame) {
        if (frame > at)
            out << "frames " << frame - at << "\n";
        at = std::max(at, frame);
    };
    size_t m = 0;
    // A screenshot marked at a frame is taken before a touch of that frame arrives.
    auto shotsUpTo = [&](long frame) {
        for (; m < marks_.size() && marks_[m].frame <= frame; ++m) {
            runTo(marks_[m].frame);
            out << "shot " << marks_[m].shot << ".png\n";
        }
    };
    for (const Touch& t : touches_) {
        shotsUpTo(t.frame);
        runTo(t.frame);
        out << t.kind << " " << number(t.at.x) << " " << number(t.at.y) << "\n";
        at = t.frame + 1;  // each touch command runs one frame
    }
    shotsUpTo(at + tail);
    runTo(at + tail);
    out << "dump snapshot.json\nquit\n";
    return out.str();
}

bool Bot::tapNode(const std::string& name) {
    auto p = centreOf(name);
    if (p)
        tap(*p);
    return bool(p);
}

bool Bot::dragNodeTo(const std::string& name, const std::string& target, Point offset) {
    auto from = centreOf(name);
    auto to = centreOf(target);
    if (!from || !to)
        return false;
    down(*from);
    move({to->x - offset.x, to->y - offset.y});
    up(finger_);
    return true;
}

}  // namespace game::bot
