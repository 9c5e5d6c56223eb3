/*
 * Runs the game from a text script and answers each command with a line of JSON. run() reads
 * lines, execute() parses one and catches script errors, and carryOut() finds the command in a
 * table whose entries move the frame driver, look up nodes, draw or take snapshots. The engine's
 * director, settings and audio are global, so the constructor installs hooks that point back to
 * this object and the destructor has to remove them in a fixed order. Drawing shares one offscreen
 * context and renderer, made on first need and kept to the end.
 */
#include "host/headless/HeadlessHost.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>

#include "engine/audio/RecordingAudio.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Log.h"
#include "engine/core/TreeDump.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "engine/settings/SettingsStore.h"
#include "host/common/SceneLookup.h"

namespace host {

using nlohmann::json;

// One row of the command table. run is a plain function pointer, so a handler cannot capture
// anything and gets the host as an argument.
struct HeadlessHost::Command {
    const char* name;
    void (*run)(HeadlessHost& host, const ScriptLine& line, json& reply);
};

namespace {

// As many as two small hands put on a tablet.
constexpr int kMaxFingers = 10;

// Three decimals keep replies short and steady: one step of 1/60 s reads 0.017.
double rounded(double v) {
    return std::round(v * 1000.0) / 1000.0;
}

// Starts from the game's defaults and lays the stored values over them, so a setting never stored
// still shows. Defaults that are not an object count as none.
json settingsPart(const json& defaults) {
    json out = defaults.is_object() ? defaults : json::object();
    for (const auto& [key, value] : engine::settings().values())
        std::visit([&, &key = key](auto v) { out[key] = v; }, value);
    return out;
}

// Flushes before testing the stream, since a full disk may show only when the buffer is written
// out. The ScriptError ends up as the command's error reply.
void writeFile(const std::string& file, const std::string& text) {
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f << text;
    f.flush();
    if (!f)
        throw ScriptError("cannot write '" + file + "': " + std::strerror(errno));
}

}  // namespace

// The audio's lookup reads session_ when it is called, not when it is made, so no sound may be
// looked up before the session exists a few lines on. The surface is announced last, once the
// drawing hook and the frame observer are in place to see what follows.
HeadlessHost::HeadlessHost(const Options& options, GameHooks hooks)
    : options_(options),
      // Sounds are looked up as the real player would, so a missing one shows in the log.
      audio_(std::make_unique<engine::RecordingAudio>(
          [this](const std::string& file) { return session_->findFile(file); })),
      driver_(options.size, options.epoch) {
    engine::setAudio(audio_.get());
    session_ = std::make_unique<GameSession>(options, std::move(hooks), true);
    // Without a drawing context the game still runs, just undrawn.
    if (options.decodeAhead && makeRenderer()) {
        session_->drawWith(renderer_.get());
        engine::director().setDrawHook([this](engine::Scene& scene) {
            draw(scene);
            offscreen_->endFrame();
            drewInFrame_ = true;
        });
    }
    if (!options.costs.empty()) {
        costs_ = std::make_unique<FrameCosts>();
        // The starting values, so that settings loaded from disk do not make the first frame count
        // as a save.
        lastSettings_ = engine::settings().values();
        engine::director().setFrameObserver(
            [this](const engine::FrameTimes& times) { recordFrame(times); });
    }
    session_->surfaceCreated(options.size);
}

// Called by the director for each frame when costs are kept. drewInFrame_ is set only by the
// drawing hook and cleared here, so a picture drawn for a screenshot does not count as a drawn
// frame.
void HeadlessHost::recordFrame(const engine::FrameTimes& times) {
    // Every change of a setting is saved at once, so a frame that changed one saved.
    const auto& now = engine::settings().values();
    bool saved = now != lastSettings_;
    if (saved)
        lastSettings_ = now;
    FrameDraw d;
    // The renderer may not exist when nothing was drawn, so its figures are read only here.
    if (drewInFrame_) {
        d.calls = renderer_->stats().drawCalls;
        d.textureSwitches = renderer_->stats().textureSwitches;
        d.textureBytes = renderer_->textures().residentBytes();
        d.batches = &batches_;
    }
    costs_->add(runningSceneName(), times, saved, drewInFrame_, d);
    drewInFrame_ = false;
}

// Runs from the destructor, so a failed write is logged and not thrown. The observer goes first
// because it uses costs_, and the reset at the end makes a second call do nothing.
void HeadlessHost::writeCosts() {
    if (!costs_)
        return;
    engine::director().setFrameObserver(nullptr);
    std::ofstream f(options_.costs, std::ios::binary | std::ios::trunc);
    f << costs_->report().dump(1) << "\n";
    if (!f.flush())
        engine::log("host: cannot write the frame costs to %s: %s", options_.costs.c_str(),
                    std::strerror(errno));
    costs_.reset();
}

// The order matters. The costs are written while everything still stands, then the hooks that
// refer to this object and its renderer are removed. The renderer goes before its context, and the
// audio stays installed until the session is gone.
HeadlessHost::~HeadlessHost() {
    writeCosts();
    engine::director().setDrawHook(nullptr);
    engine::director().setRestoreDrawingStateHook(nullptr);
    session_->drawWith(nullptr);
    if (renderer_ && offscreen_ && offscreen_->makeCurrent())
        renderer_.reset();
    else if (renderer_) {
        // No context can be made current, so the renderer learns that its GL objects are lost
        // before it is destroyed.
        renderer_->contextLost();
        renderer_.reset();
    }
    offscreen_.reset();
    session_.reset();
    engine::setAudio(nullptr);
}

int64_t HeadlessHost::framesRun() const {
    return int64_t(driver_.ticks());
}

engine::Vec2 HeadlessHost::point(const ScriptLine& line, size_t first) const {
    return {float(line.number(first)), float(line.number(first + 1))};
}

// Never returns null: a missing node throws, so callers can use the result at once.
engine::Node* HeadlessHost::findNode(const std::string& name) const {
    engine::Node* node = findInRunningScene(name);
    if (!node)
        throw ScriptError("no node named '" + name + "' in the running scene");
    return node;
}

void HeadlessHost::gameParts(json& out) const {
    const GameHooks& hooks = session_->hooks();
    out["frame"] = framesRun();
    // Simulated time, counted from frames and not from a clock: 90 frames of 1/60 s read 1.5
    // however long they took to run.
    out["time"] = rounded(double(framesRun()) * driver_.step());
    out["scene"] = runningSceneName();
    out["globals"] = hooks.globals ? hooks.globals() : json::object();
    out["state"] = hooks.state ? hooks.state() : json::object();
}

// Taking a snapshot changes the host: sound effects, host calls and log lines are emptied as they
// are read, so the next snapshot holds only newer ones.
json HeadlessHost::snapshot() {
    // The file on disk agrees with the snapshot's settings once it has answered.
    engine::settings().drain();
    const GameHooks& hooks = session_->hooks();
    engine::Scene* scene = engine::director().runningScene();
    json out;
    gameParts(out);
    out["settings"] = settingsPart(hooks.settingDefaults);
    out["audio"] = {{"music", audio_->music()},
                    {"musicState", audio_->musicState()},
                    {"effects", audio_->drainEffects()}};
    out["host"] = session_->hostCalls().drain();
    out["log"] = engine::LogBuffer::shared().drain();
    out["draw"] = drawPart();
    out["textures"] = texturesPart();
    out["tree"] = scene ? engine::dumpTree(*scene) : json(nullptr);
    return out;
}

// A context that failed is kept too, so it is not tried again on each call. renderer_ exists only
// if the context was good, which is why testing it first is enough. On true the context is also
// current.
bool HeadlessHost::makeRenderer() {
    if (!offscreen_) {
        offscreen_ = std::make_unique<engine::OffscreenContext>(pixelWidth(), pixelHeight());
        if (offscreen_->ok()) {
            renderer_ = std::make_unique<engine::Renderer>();
            renderer_->installRestoreHook(engine::director());
        }
    }
    return renderer_ && offscreen_->makeCurrent();
}

// The game's own picture: for a landscape window, the portrait one the host would centre.
int HeadlessHost::pixelWidth() const {
    return int(std::lround(engine::director().windowSize().width));
}

int HeadlessHost::pixelHeight() const {
    return int(std::lround(engine::director().windowSize().height));
}

void HeadlessHost::draw(engine::Scene& scene) {
    // Returning here keeps the batches and the drawn_ flag of the last frame that did get drawn.
    if (!offscreen_->makeCurrent())
        return;
    renderer_->render(scene, pixelWidth(), pixelHeight());
    drawn_ = true;
    // Named now: a batch's texture may be gone by the time a snapshot asks.
    batches_.clear();
    for (const engine::Batch& b : renderer_->batches()) {
        DrawnBatch& d = batches_.emplace_back();
        d.quads = b.quadCount;
        for (int i = 0; i < b.textureCount; ++i) {
            const engine::Texture* t = b.textures[size_t(i)];
            d.textures.push_back(t ? t->name() : "");
        }
    }
}

json HeadlessHost::drawPart() const {
    // drawn_ also vouches for renderer_: it is set only after a render, and the renderer lives
    // until the destructor.
    if (!drawn_)
        return nullptr;
    const engine::RenderStats& stats = renderer_->stats();
    json batches = json::array();
    for (const DrawnBatch& b : batches_)
        batches.push_back({{"textures", b.textures}, {"quads", b.quads}});
    return {{"calls", stats.drawCalls},
            {"quads", stats.quads},
            {"textureSwitches", stats.textureSwitches},
            {"batches", std::move(batches)}};
}

json HeadlessHost::texturesPart() const {
    if (!renderer_)
        return {{"count", 0}, {"bytes", 0}};
    const engine::GlTextureCache& t = renderer_->textures();
    return {{"count", t.size()}, {"bytes", t.residentBytes()}};
}

// Draws the scene as it stands without advancing the game, so the frame number stays the same.
void HeadlessHost::writeShot(const std::string& file, json& reply) {
    engine::Scene* scene = engine::director().runningScene();
    if (!makeRenderer())
        throw ScriptError("screenshots are off: no offscreen drawing context (see the log)");
    if (!scene)
        throw ScriptError("no running scene to draw");
    draw(*scene);
    engine::Image image = offscreen_->readPixels();
    if (!engine::writePng(file, image))
        throw ScriptError("cannot write '" + file + "' (see the log)");
    reply["file"] = file;
    reply["size"] = {image.width, image.height};
}

void HeadlessHost::recreateSurface() {
    // As on a device: the old context and every GL object in it are gone before the host hears
    // of the new surface. The renderer rebuilds through the director's restore hook.
    if (offscreen_ && offscreen_->ok()) {
        // Told before the context is replaced, so the renderer does not take its old GL names for
        // objects of the new one.
        renderer_->contextLost();
        offscreen_->recreate();
    }
    // The session hears of the new surface even if nothing has ever been drawn.
    session_->surfaceCreated(options_.size);
}

// The driver's method is a template argument, so each use becomes a plain function that fits the
// command table. In "down 100 200 2" the words are the point and finger 2; without the third word
// the driver's first finger is used.
template <void (engine::FrameDriver::*Touch)(engine::Vec2, int)>
void HeadlessHost::touchCommand(HeadlessHost& h, const ScriptLine& l, json&) {
    l.expectWords(2, 3, l.command + " X Y [FINGER]");
    int finger = engine::FrameDriver::kFirstFinger;
    if (l.words.size() == 3) {
        finger = l.count(2);
        if (finger < 1 || finger > kMaxFingers)
            throw ScriptError("a finger is numbered 1 to " + std::to_string(kMaxFingers));
    }
    (h.driver_.*Touch)(h.point(l, 0), finger);
}

template <void (engine::FrameDriver::*Event)()>
void HeadlessHost::plainCommand(HeadlessHost& h, const ScriptLine& l, json&) {
    l.expectWords(0, 0, l.command);
    (h.driver_.*Event)();
}

// Built once, on first use, and shared by all hosts.
const std::vector<HeadlessHost::Command>& HeadlessHost::commands() {
    using H = HeadlessHost;
    using L = const ScriptLine&;
    static const std::vector<Command> table = {
        {"frames",
         [](H& h, L l, json&) {
             l.expectWords(1, 1, "frames N");
             int64_t n = l.count(0);
             // Refused as a whole before a frame runs, so a count that is too large leaves the
             // game where it was.
             if (n > engine::FrameDriver::kMaxFrames)
                 throw ScriptError("frames " + l.words[0] +
                                   " is more than the host can run (at most " +
                                   std::to_string(engine::FrameDriver::kMaxFrames) + ")");
             h.driver_.frames(n);
         }},
        {"wait",
         [](H& h, L l, json&) {
             l.expectWords(1, 1, "wait SECONDS");
             h.driver_.seconds(l.duration(0, h.driver_));
         }},
        {"down", touchCommand<&engine::FrameDriver::down>},
        {"move", touchCommand<&engine::FrameDriver::move>},
        {"up", touchCommand<&engine::FrameDriver::up>},
        {"cancel", touchCommand<&engine::FrameDriver::cancel>},
        {"tap", touchCommand<&engine::FrameDriver::tap>},
        {"drag",
         [](H& h, L l, json&) {
             l.expectWords(4, 5, "drag X1 Y1 X2 Y2 [SECONDS]");
             // Half a second unless told otherwise, which is 30 steps of 1/60 s.
             double s = l.words.size() == 5 ? l.duration(4, h.driver_) : 0.5;
             h.driver_.drag(h.point(l, 0), h.point(l, 2), s);
         }},
        {"tapnode",
         [](H& h, L l, json& reply) {
             // The box is read before the tap and the node is not touched afterwards, since the
             // tap may make the game remove it. The reply has rounded coordinates; the tap itself
             // uses the exact ones.
             engine::Rect box = h.findNode(l.text("tapnode NAME"))->worldBoundingBox();
             engine::Vec2 centre{box.midX(), box.midY()};
             reply["x"] = rounded(centre.x);
             reply["y"] = rounded(centre.y);
             h.driver_.tap(centre);
         }},
        {"back", plainCommand<&engine::FrameDriver::back>},
        {"pause", plainCommand<&engine::FrameDriver::pause>},
        {"resume", plainCommand<&engine::FrameDriver::resume>},
        {"surface",
         [](H& h, L l, json&) {
             l.expectWords(0, 0, "surface");
             h.recreateSurface();
         }},
        {"dump",
         [](H& h, L l, json& reply) {
             // Taken before the file is written, so if the write fails, the effects, host calls
             // and log lines in it are already used up.
             json snap = h.snapshot();
             if (l.rest.empty()) {
                 // The snapshot replaces the whole reply, so it needs an "ok" of its own.
                 snap["ok"] = true;
                 reply = std::move(snap);
                 return;
             }
             writeFile(l.rest, HeadlessHost::replyText(snap, 1) + "\n");
             reply["file"] = l.rest;
         }},
        {"find",
         [](H& h, L l, json& reply) {
             reply["node"] = engine::dumpTree(*h.findNode(l.text("find NAME")));
         }},
        {"nodes",
         [](H& h, L l, json& reply) {
             // A bot polling a few nodes every few frames pays for those alone, not for their
             // subtrees.
             h.gameParts(reply);
             engine::Scene* scene = engine::director().runningScene();
             json& nodes = reply["nodes"] = json::object();
             for (const std::string& name : l.words) {
                 // A missing node is null here and not an error as in find, so a script can poll
                 // for one that has yet to appear.
                 engine::Node* node = scene ? scene->findByName(name) : nullptr;
                 nodes[name] = node ? engine::dumpNode(*node) : json(nullptr);
             }
         }},
        {"shot", [](H& h, L l, json& reply) { h.writeShot(l.text("shot FILE"), reply); }},
        {"quit",
         [](H& h, L l, json&) {
             l.expectWords(0, 0, "quit");
             // Only sets a flag: this command still gets its reply, and run() stops before reading
             // another line.
             h.quit_ = true;
         }},
    };
    return table;
}

void HeadlessHost::carryOut(const ScriptLine& line, json& reply) {
    for (const Command& c : commands()) {
        if (line.command == c.name) {
            c.run(*this, line, reply);
            return;
        }
    }
    throw ScriptError("unknown command '" + line.command + "'");
}

// Only script errors become replies; other exceptions pass through. An error reply is built
// afresh, dropping whatever the command had already filled in.
json HeadlessHost::execute(const std::string& text, int lineNumber) {
    if (!ScriptLine::isCommand(text))
        return nullptr;
    json reply = {{"ok", true}};
    try {
        carryOut(ScriptLine::parse(text), reply);
    } catch (const ScriptError& e) {
        return {{"ok", false}, {"error", "line " + std::to_string(lineNumber) + ": " + e.what()}};
    }
    // dump without a file and nodes bring their own frame number; the others get the count as it
    // is after the command.
    if (!reply.contains("frame"))
        reply["frame"] = framesRun();
    return reply;
}

std::string HeadlessHost::replyText(const json& reply, int indent) {
    // Names and files come from the script as bytes; a byte that is not UTF-8 is shown as U+FFFD
    // rather than ending the game.
    return reply.dump(indent, ' ', false, json::error_handler_t::replace);
}

void HeadlessHost::run(std::istream& in, std::ostream& out) {
    int lineNumber = 0;
    // quit_ is tested first, so after quit the host does not wait for input that may never come.
    // Comments and blank lines are counted too, which makes the number in an error match the
    // script's own lines.
    for (std::string line; !quit_ && std::getline(in, line);) {
        json reply = execute(line, ++lineNumber);
        if (!reply.is_null())
            out << replyText(reply) << std::endl;  // flushed: a driving program waits for each line
    }
}

// The script is opened before the host is built, so a bad path ends the run without starting the
// game. A failed command shows only in its reply: the exit status is still 0. The frame costs are
// written when host goes out of scope.
int runHeadless(const Options& options, const GameHooks& hooks) {
    std::ifstream file;
    if (options.script != "-") {
        file.open(options.script);
        if (!file) {
            std::cerr << "meadow-clinic: cannot read the script '" << options.script
                      << "': " << std::strerror(errno) << "\n";
            return 2;
        }
    }
    HeadlessHost host(options, hooks);
    host.run(options.script == "-" ? std::cin : file, std::cout);
    return 0;
}

}  // namespace host
