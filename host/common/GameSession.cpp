#include "host/common/GameSession.h"

#include <chrono>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/settings/SettingsStore.h"
#include "engine/text/FreeTypeTextRenderer.h"
#include "host/common/SaveSign.h"

namespace host {

engine::Size portraitView(engine::Size window) {
    if (window.width <= window.height)
        return window;
    return {std::round(window.height * 3 / 4), window.height};
}

void openSettings(const std::string& dataDir, const std::vector<SettingOverride>& overrides,
                  engine::SettingsStore::Claim claim) {
    engine::SettingsStore& store = engine::settings();
    if (!dataDir.empty())
        store.open(dataDir, claim);
    for (const SettingOverride& s : overrides) {
        if (const int* n = std::get_if<int>(&s.value))
            store.setInt(s.key, *n);
        else
            store.setBool(s.key, std::get<bool>(s.value));
    }
}

GameSession::GameSession(const Options& options, GameHooks hooks, bool loadsInNextFrame)
    : hooks_(std::move(hooks)) {
    openSettings(options.dataDir, options.settings,
                 options.settingsElsewhere ? engine::SettingsStore::Claim::Elsewhere
                                           : engine::SettingsStore::Claim::Lock);
    engine::director().addFramePump(&hooks_, [] {
        engine::settings().reportWrites();
        keepSaveSign();
    });
    if (loadsInNextFrame) {
        // Registered before the loader's own pump exists, so it runs first in every frame.
        engine::director().addFramePump(this, [] {
            engine::Resources* r = engine::resources();
            if (!r)
                return;
            auto start = std::chrono::steady_clock::now();
            r->loader().waitIdle();
            engine::director().noteWaited(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        });
    }
    std::string root = resourceRoot(options);
    resources_ = std::make_unique<engine::Resources>(root);
    resources_->loader().setFilesComing(options.picturesComing);
    engine::Resources* res = resources_.get();
    text_ = std::make_unique<engine::FreeTypeTextRenderer>(
        [res](const std::string& file) { return res->fullPath(file); });
    resources_->setTextRenderer(text_.get());
    hostCalls_ = std::make_unique<HostCalls>();
    engine::log("host: resources from %s, settings %s", root.c_str(),
                options.dataDir.empty() ? "in memory only" : options.dataDir.c_str());
}

GameSession::~GameSession() {
    // Closing the game waits until every save is on disk.
    engine::settings().drain();
    engine::director().removeFramePump(this);
    engine::director().removeFramePump(&hooks_);
    // The scene goes first, while everything its nodes may still reach is alive.
    engine::director().reset();
    app_.reset();
    resources_->setTextRenderer(nullptr);
    resources_.reset();
    text_.reset();
    hostCalls_.reset();
}

std::string GameSession::findFile(const std::string& name) const {
    return resources_->fullPath(name);
}

void GameSession::drawWith(engine::Renderer* renderer) {
    engine::TextureLoader& loader = resources_->loader();
    if (!renderer) {
        loader.setOnPixels(nullptr);
        return;
    }
    // What the running scene does not draw leaves the GPU, and its picture is read again on the
    // workers at once, so that its next first draw only uploads. Only pictures from files: a
    // label's text is made on this thread.
    engine::TextureCache& cache = resources_->textures();
    renderer->setReleaseIdle([&cache, &loader, renderer](engine::Texture* t) {
        if (!cache.fileOf(t))
            return false;
        loader.decodeAgain(t, [renderer](engine::Texture* t) { return !renderer->resident(t); });
        return true;
    });
    // Once, at start-up: the formats a GPU takes do not change while the game runs.
    bool astc = renderer->astcSupported();
    resources_->setCompressedTextures(astc);
    resources_->setDecodeAhead(true);
    // Pictures wait for their first draw with their pixels decoded (or their blocks packed): what
    // the running scene does not draw never takes room on the GPU.
    loader.setOnPixels(nullptr);
    engine::log("host: pictures as %s textures", astc ? "ASTC" : "PNG");
}

void GameSession::surfaceCreated(engine::Size windowPoints) {
    engine::Director& director = engine::director();
    if (app_) {
        director.restoreDrawingState();
        director.notifications().post("event_come_to_foreground");
        return;
    }
    engine::Size view = portraitView(windowPoints);
    if (view.width != windowPoints.width)
        engine::log("host: a %gx%g window shows the game's portrait picture at %gx%g",
                    windowPoints.width, windowPoints.height, view.width, view.height);
    director.setWindowSize(view);
    app_ = hooks_.createApplication();
    director.setApplication(app_.get());
    if (!app_->applicationDidFinishLaunching())
        engine::log("host: the game's launch handler reported a failure");
}

}  // namespace host
