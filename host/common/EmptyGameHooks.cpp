// Linked in place of the game library while it is not part of the build.
#include "host/common/GameHooks.h"

namespace host {

GameHooks gameHooks() {
    return emptyGameHooks();
}

}  // namespace host
