#pragma once
// A picture, or a named frame of an atlas, on a node. The content size is the picture's size, or
// the frame's size before its transparent margins were trimmed.
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Texture.h"

namespace engine {

class Sprite : public Node {
  public:
    // From a picture file found through the search paths.
    static RefPtr<Sprite> createFromFile(const std::string& file);
    // From a frame of a registered atlas. An unknown name logs one line and gives an empty sprite.
    static RefPtr<Sprite> createFromFrame(const std::string& frameName);
    static RefPtr<Sprite> createFromFrame(const SpriteFrame& frame);
    static RefPtr<Sprite> createEmpty();

    Sprite();
    const char* typeName() const override { return "Sprite"; }

    // Frame swapping; the content size follows the new frame.
    void setSpriteFrame(const std::string& frameName);
    void setSpriteFrame(const SpriteFrame& frame);
    void setTexture(const RefPtr<Texture>& texture);

    Texture* texture() const { return frame_.texture.get(); }
    const SpriteFrame& frame() const { return frame_; }
    std::string imageName() const override { return frame_.name; }

    BlendMode blendMode() const { return blend_; }
    void setBlendMode(BlendMode b) { blend_ = b; }

    void draw(DrawList& out, const Affine& world, uint8_t opacity) override;

    // The node-space rectangle the stored pixels cover (the original minus trimmed margins).
    Rect trimmedRect() const;

  private:
    SpriteFrame frame_;
    BlendMode blend_ = BlendMode::Normal;
};

}  // namespace engine
