#pragma once
// What every host does the same way around the game: the settings store opened in the data folder
// with the command line's --set values written into it, the resource root and the tree's asset
// source, text, the bridge to the host with the five host methods, and the renderer
// initialisation that makes and launches the game's application.
//
// A host makes one session, installs its audio and its host-method handlers, then calls
// surfaceCreated() each time it has a drawing surface.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Types.h"
#include "engine/settings/SettingsStore.h"
#include "host/common/GameHooks.h"
#include "host/common/HostCalls.h"
#include "host/common/Options.h"

namespace engine {
class Resources;
class FreeTypeTextRenderer;
class Renderer;
}  // namespace engine

namespace host {

class GameSession {
  public:
    // The data folder is options.dataDir; empty keeps the settings in memory only. With
    // `loadsInNextFrame`, every picture load asked for in one frame is delivered in the next,
    // however fast the loader's workers are, so that a run with a simulated clock repeats exactly.
    GameSession(const Options& options, GameHooks hooks, bool loadsInNextFrame = false);
    // Ends the running scene and takes down everything the session installed.
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // The renderer initialisation. The first call sizes the game's window (portraitView()), makes
    // the application and launches it; a later one (the surface was made anew) restores the drawing
    // state and tells the game, which keeps its scene and state.
    void surfaceCreated(engine::Size windowPoints);
    bool launched() const { return app_ != nullptr; }

    const GameHooks& hooks() const { return hooks_; }
    HostCalls& hostCalls() { return *hostCalls_; }
    // A file of the resource root through the game's search paths; empty when none holds it.
    std::string findFile(const std::string& name) const;
    // The device path, for a host that draws every frame with `renderer`: pictures are decoded on
    // the loader's workers, as ASTC textures where the current context advertises them and as
    // PNGs otherwise; decoded PNG pixels are uploaded (and freed) as they arrive, ASTC blocks at
    // their first draw. Called once
    // with the context current, before the first surfaceCreated(); null (before the renderer
    // goes) stops the uploads.
    void drawWith(engine::Renderer* renderer);

  private:
    GameHooks hooks_;
    std::unique_ptr<engine::Resources> resources_;
    std::unique_ptr<engine::FreeTypeTextRenderer> text_;
    std::unique_ptr<HostCalls> hostCalls_;
    std::unique_ptr<engine::Application> app_;
};

// The game is drawn for portrait only. A landscape window gets the tallest 3:4 portrait picture
// that fits its height, and the host shows it centred with bars at the sides; a portrait window is
// the game's window as it is.
engine::Size portraitView(engine::Size window);

// Opens the process-wide settings store in `dataDir` (empty: memory only) and writes the
// overrides into it, so the game starts from that saved progress.
void openSettings(const std::string& dataDir, const std::vector<SettingOverride>& overrides,
                  engine::SettingsStore::Claim claim = engine::SettingsStore::Claim::Lock);

}  // namespace host
