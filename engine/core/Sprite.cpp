/*
 * Builds sprites from a picture file or an atlas frame and draws each as one textured quad.
 * Whichever way the picture is set, it ends up in frame_, and the content size is set from the
 * frame's untrimmed size; trimmedRect() later fits the stored pixels into the content size the
 * node has when drawn. Files and frame names are looked up through one process-wide Assets
 * pointer, which must be set before a sprite is created by name.
 */
#include "engine/core/Sprite.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
Assets* gAssets = nullptr;
}

Assets* assets() {
    return gAssets;
}
void setAssets(Assets* a) {
    gAssets = a;
}

Sprite::Sprite() {
    setDefaultAnchor({0.5f, 0.5f});
}

RefPtr<Sprite> Sprite::createEmpty() {
    return make<Sprite>();
}

RefPtr<Sprite> Sprite::createFromFile(const std::string& file) {
    auto s = make<Sprite>();
    RefPtr<Texture> tex = gAssets ? gAssets->texture(file) : nullptr;
    if (tex)
        s->setTexture(tex);
    else if (!gAssets)
        log("Sprite: no assets installed, picture \"%s\" shows nothing", file.c_str());
    // Set after setTexture(), which overwrites the whole frame; imageName() thus reports the
    // requested file even when no texture came.
    s->frame_.name = file;
    return s;
}

RefPtr<Sprite> Sprite::createFromFrame(const std::string& frameName) {
    auto s = make<Sprite>();
    s->setSpriteFrame(frameName);
    return s;
}

RefPtr<Sprite> Sprite::createFromFrame(const SpriteFrame& frame) {
    auto s = make<Sprite>();
    s->setSpriteFrame(frame);
    return s;
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    const SpriteFrame* f = gAssets ? gAssets->frame(frameName) : nullptr;
    if (f) {
        setSpriteFrame(*f);
        return;
    }
    log("Sprite: no frame named \"%s\" in any registered atlas", frameName.c_str());
    // Keeps the unknown name for imageName(), while the null texture makes draw() return early.
    frame_ = SpriteFrame{frameName, nullptr, {}, {}, {}};
    setContentSize({0, 0});
}

void Sprite::setSpriteFrame(const SpriteFrame& frame) {
    frame_ = frame;
    setContentSize(frame.originalSize);
}

void Sprite::setTexture(const RefPtr<Texture>& texture) {
    frame_ = SpriteFrame{};
    if (texture) {
        Size s = texture->size();
        frame_ = SpriteFrame{texture->name(),
                             texture,
                             {0, 0, s.width, s.height},
                             texture->originalSize(),
                             texture->offset()};
    }
    setContentSize(frame_.originalSize);
}

Rect Sprite::trimmedRect() const {
    // Offsets are measured from the original's top-left; node space has y up.
    float x = frame_.offset.x;
    // With an original 100 high, offset 10 and a stored part 60 high, the bottom edge is at 100 -
    // 10 - 60 = 30.
    float y = frame_.originalSize.height - frame_.offset.y - frame_.rect.size.height;
    Size cs = contentSize();
    // The content size may differ from the original, so the margins stretch along with the
    // picture. A zero-sized original gets factor 1 rather than a division by zero.
    float sx = frame_.originalSize.width > 0 ? cs.width / frame_.originalSize.width : 1;
    float sy = frame_.originalSize.height > 0 ? cs.height / frame_.originalSize.height : 1;
    return {x * sx, y * sy, frame_.rect.size.width * sx, frame_.rect.size.height * sy};
}

void Sprite::draw(DrawList& out, const Affine& world, uint8_t opacity) {
    if (!frame_.texture)
        return;
    Color c = color();
    c.a = opacity;
    addTexturedQuad(out, frame_.texture.get(), frame_.rect, trimmedRect(), world, c, blend_);
}

}  // namespace engine
