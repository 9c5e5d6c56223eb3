#pragma once
// Effects sound only while the player's sound switch is on.
#include "engine/audio/Audio.h"
#include "game/app/GameState.h"

namespace game {

inline void playEffect(const char* file, bool loop = false) {
    if (m_bVoiceOpen)
        engine::audio().playEffect(file, loop);
}

}  // namespace game
