#pragma once
// The question "leave the game?" in the game's own look: the dimmed game behind a wooden panel,
// the question in the panel's window, and two big picture buttons, stay and leave. It lives over
// the running scene, in game points, and takes the mouse while it is open so the game under it
// sees no touch. A scene change takes it down with the old scene; that counts as staying.
#include "engine/core/Layer.h"
#include "engine/core/Menu.h"

namespace host {

class ExitDialog {
  public:
    enum class Answer { None, Stay, Leave };

    // False when there is no running scene or the game's art for it is not loaded yet.
    bool open();
    bool isOpen() const;
    void close();

    // The button under the press shows pressed; letting go over the same button answers.
    void press(engine::Vec2 gamePoint);
    Answer release(engine::Vec2 gamePoint);

  private:
    engine::MenuItemImage* buttonAt(engine::Vec2 gamePoint) const;

    engine::RefPtr<engine::Layer> layer_;
    engine::RefPtr<engine::MenuItemImage> stay_, leave_;
    engine::MenuItemImage* pressed_ = nullptr;
};

}  // namespace host
