/*
 * Builds a yes/no question as one layer over the running scene and turns a press and a release
 * into an answer. open() scales everything from the window and the panel picture, then attaches
 * the finished layer; press() remembers the button it hit, and release() answers only if the
 * pointer is still on that button. An answer does not detach the layer: that takes close() or the
 * end of the scene.
 */
#include "host/desktop/ExitDialog.h"

#include <algorithm>

#include "engine/core/Assets.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"

namespace host {

namespace {

constexpr int kOverEverything = 1 << 20;
constexpr uint8_t kDim = 150;
// The panel picture's window for words and its two button beds, as fractions of the picture
// from its bottom-left.
// Yes on the left, no on the right, as in the game's own yes/no question.
constexpr engine::Vec2 kTextAt{0.5f, 0.588f}, kLeaveAt{0.368f, 0.464f}, kStayAt{0.63f, 0.464f};
constexpr float kTextWidth = 0.5f, kTextHeight = 0.12f;
constexpr float kMinButtonPoints = 110;
// The panel's painted part, without the leaves, as a fraction of the picture's width.
constexpr float kPanelWidth = 0.86f;

struct Art {
    const char* panel = "kuang1.png";
    const char* dim = "hei.png";
    const char* stay[2] = {"no.png", "no_.png"};
    const char* leave[2] = {"yes2.png", "yes2_.png"};
};

bool haveArt(const Art& art) {
    engine::Assets* assets = engine::assets();
    if (!assets)
        return false;
    for (const char* f : {art.stay[0], art.stay[1], art.leave[0], art.leave[1]})
        if (!assets->frame(f))
            return false;
    return true;
}

engine::RefPtr<engine::MenuItemImage> button(const char* const (&frames)[2], const char* name,
                                             engine::Vec2 at, float scale) {
    auto b = engine::MenuItemImage::createFromFrames(frames[0], frames[1], nullptr);
    b->setName(name);
    b->setPosition(at);
    engine::Size size = b->contentSize();
    // Raises the scale until the shorter side measures kMinButtonPoints: an 80 by 100 picture at
    // scale 1 gets 110 / 80 = 1.375. The inner max avoids dividing by zero for an empty picture.
    float fit = kMinButtonPoints / std::max(1.f, std::min(size.width, size.height));
    b->setScale(std::max(scale, fit));
    return b;
}

}  // namespace

using engine::Size;
using engine::Vec2;

bool ExitDialog::open() {
    engine::Scene* scene = engine::director().runningScene();
    Art art;
    // Tested before close(), so a failed open() leaves a dialog that is already up as it was.
    if (!scene || !haveArt(art))
        return false;
    close();
    Size window = engine::director().windowSize();
    layer_ = engine::Layer::create();
    layer_->setName("exitDialog");

    auto dim = engine::Sprite::createFromFile(art.dim);
    dim->setPosition(window.width / 2, window.height / 2);
    Size dimSize = dim->contentSize();
    if (dimSize.width > 0 && dimSize.height > 0)
        dim->setScale(std::max(window.width / dimSize.width, window.height / dimSize.height));
    dim->setOpacity(kDim);
    layer_->addChild(dim);

    auto panel = engine::Sprite::createFromFile(art.panel);
    Size picture = panel->contentSize();
    // The painted part may take 94% of the window's width, the whole picture no more than its
    // height. A 640 by 960 picture in a 640 by 1136 window gets min(1.093, 1.183) = 1.093, so the
    // leaves run about 30 points past each side.
    float scale = picture.width > 0 ? std::min(0.94f * window.width / (kPanelWidth * picture.width),
                                               window.height / picture.height)
                                    : 1;
    panel->setScale(scale);
    panel->setPosition(window.width / 2, window.height / 2);
    layer_->addChild(panel);
    Vec2 corner{window.width / 2 - picture.width * scale / 2,
                window.height / 2 - picture.height * scale / 2};
    auto place = [&](Vec2 f) {
        return Vec2{corner.x + f.x * picture.width * scale,
                    corner.y + f.y * picture.height * scale};
    };

    Size textBox{kTextWidth * picture.width * scale, kTextHeight * picture.height * scale};
    auto question =
        engine::Label::create("Leave the game?", "Marker Felt", textBox.height * 0.34f, textBox);
    question->setName("exitQuestion");
    question->setColor({90, 52, 30});
    question->setPosition(place(kTextAt));
    layer_->addChild(question);

    stay_ = button(art.stay, "exitStay", place(kStayAt), scale);
    leave_ = button(art.leave, "exitLeave", place(kLeaveAt), scale);
    layer_->addChild(stay_);
    layer_->addChild(leave_);
    scene->addChild(layer_, kOverEverything);
    return true;
}

bool ExitDialog::isOpen() const {
    // Holding layer_ is not enough: the reference outlives the scene, while the parent is gone
    // once the layer is detached.
    return layer_ && layer_->parent();
}

void ExitDialog::close() {
    if (layer_ && layer_->parent())
        layer_->removeFromParent();
    layer_ = nullptr;
    stay_ = leave_ = nullptr;
    // A plain pointer into stay_ or leave_, so it must not outlast those references.
    pressed_ = nullptr;
}

engine::MenuItemImage* ExitDialog::buttonAt(Vec2 p) const {
    // World boxes include the buttons' scale. Where the two overlap, stay wins.
    for (engine::MenuItemImage* b : {stay_.get(), leave_.get()})
        if (b && b->worldBoundingBox().contains(p))
            return b;
    return nullptr;
}

void ExitDialog::press(Vec2 p) {
    pressed_ = isOpen() ? buttonAt(p) : nullptr;
    if (pressed_)
        pressed_->select();
}

ExitDialog::Answer ExitDialog::release(Vec2 p) {
    engine::MenuItemImage* was = pressed_;
    // Forgotten before any test, so one press gives at most one answer.
    pressed_ = nullptr;
    if (!was || !isOpen())
        return Answer::None;
    was->unselect();
    if (buttonAt(p) != was)
        return Answer::None;
    return was == leave_.get() ? Answer::Leave : Answer::Stay;
}

}  // namespace host
