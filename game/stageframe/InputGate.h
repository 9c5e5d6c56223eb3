#pragma once
// The input gate m_bTouchVisible: off while a panel covers the stage. In a stage, only these change
// it (the title and the map turn it on as they show).
#include "game/app/GameState.h"

namespace game::gate {

inline bool isOpen() {
    return m_bTouchVisible;
}
inline void open() {
    m_bTouchVisible = true;
}
inline void close() {
    m_bTouchVisible = false;
}

}  // namespace game::gate
