// The game in a browser page: the desktop host's SDL window on the page's canvas, one frame per
// animation frame of the browser, settings in the browser's storage (see page.js).
#include <emscripten.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Node.h"
#include "engine/core/TreeDump.h"
#include "engine/settings/SettingsStore.h"
#include "host/common/GameHooks.h"
#include "host/common/SceneInspect.h"
#include "host/desktop/DesktopHost.h"

// page.js copies the settings folder into IndexedDB.
EM_JS(void, settingsSaved, (), { Module.meadowSettingsSaved(); });

namespace {

host::GameHooks& hooks() {
    static host::GameHooks hooks = host::gameHooks();
    return hooks;
}

void runFrame(void* frame) {
    if (!(*static_cast<const std::function<bool()>*>(frame))())
        emscripten_cancel_main_loop();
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

int main() {
    host::Options options;
    // Both folders are the page's: the pictures and sounds preloaded with it, the settings
    // mounted from IndexedDB before main runs.
    options.resourceRoot = "/resources";
    options.dataDir = "/settings";
    engine::settings().setSavedHook([] { settingsSaved(); });

    host::FrameLoop loop;
    loop.exitMessage = false;
    loop.run = [](const std::function<bool()>& frame) {
        // Never returns: everything on the stack below stays as it is while the page runs.
        emscripten_set_main_loop_arg(runFrame, const_cast<std::function<bool()>*>(&frame), 0, 1);
    };
    return host::runDesktop(options, hooks(), loop);
}
