// The game in a browser page: the desktop host's SDL window on the page's canvas, one frame per
// animation frame of the browser, settings in the browser's storage (see page.js).
#include <emscripten.h>

#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/core/Node.h"
#include "engine/core/TreeDump.h"
#include "engine/resources/Resources.h"
#include "engine/settings/SettingsStore.h"
#include "host/common/GameHooks.h"
#include "host/common/SceneLookup.h"
#include "host/desktop/DesktopHost.h"

// page.js copies the settings folder into IndexedDB.
EM_JS(void, settingsSaved, (), { Module.meadowSettingsSaved(); });
// Another tab holds the page's lock on the settings (saves.js asked before main ran).
EM_JS(int, settingsElsewhere, (), { return Module.meadowSettingsElsewhere ? 1 : 0; });
// packages.js: whether the scene's package is in (the frame waits otherwise), and which scene
// now shows, so that the next scenes' packages are fetched ahead of their use.
EM_JS(int, sceneReady, (const char* scene),
      { return Module.meadowSceneReady(UTF8ToString(scene)); });
EM_JS(void, sceneShown, (const char* scene), { Module.meadowSceneShown(UTF8ToString(scene)); });
// packages.js starts the game before the last of the pictures are in: the loading scene reads
// each one as it arrives.
EM_JS(int, picturesComing, (), { return Module.meadowPicturesComing ? 1 : 0; });

namespace {

host::GameHooks& hooks() {
    static host::GameHooks hooks = host::gameHooks();
    return hooks;
}

// Set by meadow_back_to_map(): the next frame runs though its scene's package is missing, and
// the map replaces that scene once the frame's updates are done.
bool leavingForMap = false;

struct WebFrames {
    const std::function<bool()>* frame = nullptr;
    // Fast forward runs a batch per animation frame: the host draws one frame in eight anyway,
    // and one game frame per animation frame would keep to the browser's frame rate.
    int perCall = 1;
};

void runFrames(void* given) {
    static std::string shown;
    const WebFrames& frames = *static_cast<const WebFrames*>(given);
    for (int i = 0; i < frames.perCall; ++i) {
        if (!leavingForMap && !sceneReady(shown.c_str()))
            return;
        leavingForMap = false;
        if (!(*frames.frame)()) {
            emscripten_cancel_main_loop();
            EM_ASM({ Module.meadowStopped = true; });
            return;
        }
        if (std::string now = host::runningSceneName(); now != shown) {
            shown = now;
            sceneShown(shown.c_str());
        }
    }
}

}  // namespace

// For the page and its tests: the running scene, the game's globals and, when `name` is not
// empty, the first node of that name (null when there is none), as one JSON text.
extern "C" EMSCRIPTEN_KEEPALIVE const char* meadow_inspect(const char* name) {
    static std::string text;
    nlohmann::json out;
    out["scene"] = host::runningSceneName();
    out["globals"] = hooks().globals ? hooks().globals() : nlohmann::json::object();
    if (name && *name) {
        engine::Node* node = host::findInRunningScene(name);
        out["node"] = node ? engine::dumpTree(*node) : nlohmann::json(nullptr);
    }
    text = out.dump();
    return text.c_str();
}

// packages.js: more of the page's files are in the file system now; with `allPictures`, the
// last of the pictures too.
extern "C" EMSCRIPTEN_KEEPALIVE void meadow_files_arrived(int allPictures) {
    engine::audio().filesArrived();
    if (engine::Resources* res = engine::resources()) {
        res->loader().filesArrived();
        if (allPictures)
            res->loader().setFilesComing(false);
    }
}

// packages.js: the child leaves a stage that waits on a package that keeps failing.
extern "C" EMSCRIPTEN_KEEPALIVE void meadow_back_to_map() {
    if (!hooks().openMap)
        return;
    hooks().openMap();
    leavingForMap = true;
}

// The page passes the command line's flags as the program's arguments (see page.js).
int main(int argc, char** argv) {
    auto parsed = host::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (const std::string* error = std::get_if<std::string>(&parsed)) {
        std::cerr << "meadow-clinic: " << *error << "\n";
        return 2;
    }
    host::Options options = std::get<host::Options>(parsed);
    // Both folders are the page's: the pictures and sounds preloaded with it, the settings
    // mounted before main runs.
    options.resourceRoot = "/resources";
    options.dataDir = "/settings";
    options.settingsElsewhere = settingsElsewhere() != 0;
    options.picturesComing = picturesComing() != 0;
    engine::settings().setSavedHook([] { settingsSaved(); });

    host::FrameLoop loop;
    loop.exitMessage = false;
    static WebFrames frames;
    frames.perCall = options.fast ? 8 : 1;
    loop.run = [](const std::function<bool()>& frame) {
        frames.frame = &frame;
        // Never returns: everything on the stack below stays as it is while the page runs.
        emscripten_set_main_loop_arg(runFrames, &frames, 0, 1);
    };
    return host::runDesktop(options, hooks(), loop);
}
