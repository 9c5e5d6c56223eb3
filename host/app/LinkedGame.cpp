// The game's side of the hosts' seam, where the game library is part of the build.
#include "game/app/Snapshot.h"
#include "game/app/StageTable.h"
#include "host/common/GameHooks.h"

namespace host {

GameHooks gameHooks() {
    GameHooks hooks;
    hooks.createApplication = [] { return game::createApplication(); };
    hooks.globals = [] { return game::globalsSnapshot(); };
    hooks.state = [] { return game::stateSnapshot(); };
    hooks.settingDefaults = game::settingDefaults();
    hooks.openMap = [] { game::openMap(); };
    return hooks;
}

}  // namespace host
