#pragma once
// Buttons. A menu takes a touch that begins on one of its enabled, visible items (a hidden ancestor
// hides the item too) before any layer sees it; releasing over the same item calls its handler.
// Each finger presses its own item. "Over the item" is judged where the item is now or where it
// stood when the finger landed: a button that flies or pulses on slow frames can slip from under
// a finger that never moved, and a child's tap on it still counts.
#include <functional>
#include <map>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"

namespace engine {

class MenuItemImage : public Node {
  public:
    using Handler = std::function<void(Node* sender)>;
    static RefPtr<MenuItemImage> create(const RefPtr<Sprite>& normal,
                                        const RefPtr<Sprite>& selected, Handler handler);
    // Both images from atlas frames.
    static RefPtr<MenuItemImage> createFromFrames(const std::string& normal,
                                                  const std::string& selected, Handler handler);

    MenuItemImage();
    const char* typeName() const override { return "MenuItemImage"; }

    void setNormalImage(const RefPtr<Sprite>& s);
    void setSelectedImage(const RefPtr<Sprite>& s);
    Sprite* normalImage() const { return normal_.get(); }
    Sprite* selectedImage() const { return selected_.get(); }

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e);
    bool isSelected() const { return selected_state_; }
    void setHandler(Handler h) { handler_ = std::move(h); }

    void select();
    void unselect();
    void activate();

    std::string imageName() const override;
    void describe(nlohmann::json& out) const override;

  private:
    void showImages();
    RefPtr<Sprite> normal_, selected_;
    Handler handler_;
    bool enabled_ = true;
    bool selected_state_ = false;
};

class Menu : public Node {
  public:
    static RefPtr<Menu> create(const std::vector<RefPtr<MenuItemImage>>& items = {});
    Menu();
    const char* typeName() const override { return "Menu"; }

    void addItem(const RefPtr<MenuItemImage>& item) { addChild(item); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }

    // The enabled, visible item under a window point, if any (topmost first).
    MenuItemImage* itemAt(Vec2 windowPoint) const;

    bool touchBegan(const Touch& t);
    void touchMoved(const Touch& t);
    void touchEnded(const Touch& t);
    void touchCancelled(const Touch& t);

    void onEnter() override;
    void onExit() override;

  private:
    bool enabled_ = true;
    struct Press {
        RefPtr<MenuItemImage> item;
        bool over = true;  // the finger is still on the item
        Affine landedOn;   // window to item space, as the item stood when the finger landed
    };
    // The item each finger pressed: a palm resting on one button leaves the others working.
    std::map<int, Press> tracked_;
    void showPressed();
    bool stillOn(const Press& press, Vec2 windowPoint) const;
    RefPtr<MenuItemImage> letGo(const Touch& t);
};

}  // namespace engine
