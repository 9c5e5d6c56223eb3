#pragma once
// `meadow-clinic --headless`: the game on a fixed 1/60 s step and a simulated clock, driven line by
// line by a script, answering every command with one JSON line. Nothing is drawn unless a
// screenshot is asked for, or --decode-ahead takes the device path: every frame drawn, pictures
// decoded ahead and uploaded as they arrive.
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/FrameDriver.h"
#include "engine/settings/SettingsStore.h"
#include "host/common/GameSession.h"
#include "host/headless/FrameCosts.h"
#include "host/headless/Script.h"

namespace engine {
class OffscreenContext;
class RecordingAudio;
class Renderer;
class Scene;
}  // namespace engine

namespace host {

class HeadlessHost {
  public:
    HeadlessHost(const Options& options, GameHooks hooks);
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // Every command of `in`, one reply line each on `out` as soon as it is done, until `quit` or
    // the end of the input.
    void run(std::istream& in, std::ostream& out);
    // The reply to one line; null for a comment or a blank line.
    nlohmann::json execute(const std::string& line, int lineNumber);
    bool quitRequested() const { return quit_; }
    // A reply as the host writes it: one line of JSON (or indented), always valid UTF-8.
    static std::string replyText(const nlohmann::json& reply, int indent = -1);

    // Log lines, sound effects and host calls are those since the previous snapshot.
    nlohmann::json snapshot();
    // The running stage's class (or the scene's, outside the stages), as the snapshot names it.

  private:
    struct Command;
    static const std::vector<Command>& commands();
    template <void (engine::FrameDriver::*Touch)(engine::Vec2, int)>
    static void touchCommand(HeadlessHost& h, const ScriptLine& l, nlohmann::json&);
    template <void (engine::FrameDriver::*Event)()>
    static void plainCommand(HeadlessHost& h, const ScriptLine& l, nlohmann::json&);

    void carryOut(const ScriptLine& line, nlohmann::json& reply);
    int64_t framesRun() const;
    engine::Vec2 point(const ScriptLine& line, size_t first) const;
    engine::Node* findNode(const std::string& name) const;
    // The offscreen context and its renderer, made on first need; false where EGL gives none.
    bool makeRenderer();
    int pixelWidth() const;
    int pixelHeight() const;
    void draw(engine::Scene& scene);
    // The GPU's textures: how many, and their bytes at their formats' sizes.
    nlohmann::json texturesPart() const;
    // The last frame drawn: its calls, quads, texture switches and batches; null before the first.
    nlohmann::json drawPart() const;
    // The frame, time, scene, globals and the stage's state, as the snapshot has them.
    void gameParts(nlohmann::json& out) const;
    void writeShot(const std::string& file, nlohmann::json& reply);
    void recreateSurface();
    void recordFrame(const engine::FrameTimes& times);
    void writeCosts();

    Options options_;
    std::unique_ptr<engine::RecordingAudio> audio_;
    engine::FrameDriver driver_;
    std::unique_ptr<GameSession> session_;
    // Made by the first screenshot; the renderer goes before the context it draws with.
    std::unique_ptr<engine::OffscreenContext> offscreen_;
    std::unique_ptr<engine::Renderer> renderer_;
    bool drawn_ = false;
    std::vector<DrawnBatch> batches_;  // of the last frame drawn
    bool quit_ = false;
    // With --costs: every frame's cost, and what the settings held after the frame before.
    std::unique_ptr<FrameCosts> costs_;
    std::map<std::string, engine::SettingsStore::Value> lastSettings_;
    bool drewInFrame_ = false;
};

// Runs the script named by options.script ("-": standard input). The exit status: 0, or 2 when the
// script cannot be opened.
int runHeadless(const Options& options, const GameHooks& hooks);

}  // namespace host
