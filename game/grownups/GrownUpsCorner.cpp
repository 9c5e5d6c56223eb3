/*
 * Builds the board, whose buttons change a setting through the setters and then rewrite the shown
 * values from the globals. The fresh start runs apart from the menu: the touch handlers start and
 * stop a hold count, and update() adds frame time to it until the reset fires. Closing ends
 * touches and updates, takes the board out of the scene and then tells the owner through the
 * callback.
 */
#include "game/grownups/GrownUpsCorner.h"

#include <string>

#include "engine/core/Log.h"
#include "game/app/GameState.h"
#include "game/app/Layout.h"
#include "game/grownups/GrownUpSettings.h"
#include "game/stageframe/Sound.h"

using namespace engine;

namespace game {

namespace {

// Rows of the board from its middle, in design points (scaled by u with it).
constexpr float kRowY[5] = {430, 180, -70, -320, -570};
constexpr float kCaptionX = -250, kButtonX = 330;
constexpr const char* kFont = "Marker Felt";
constexpr Color kInk{59, 42, 32, 255};

std::string percent(int value) {
    return std::to_string(value) + "%";
}

// Finds the label by tag 1, which addButton() and the fresh start's set-up give it. The cast is
// unchecked, so no other child of these nodes may carry that tag.
Label* valueLabel(Node* button) {
    return static_cast<Label*>(button->childByTag(1));
}

}  // namespace

RefPtr<GrownUpsCorner> GrownUpsCorner::create(std::function<void()> closed) {
    auto corner = make<GrownUpsCorner>();
    corner->setName("m_pGrownUps");
    corner->closed_ = std::move(closed);
    corner->build();
    return corner;
}

// Both axes use u, the width's scale, so the board's layout keeps its shape in a window of other
// proportions. In a window 768 points wide u is 0.5, and x = 330 lands 165 points right of the
// middle.
Vec2 GrownUpsCorner::boardPoint(float x, float y) const {
    const Layout L = Layout::current();
    return {float(L.W / 2 + x * L.u), float(L.H / 2 + y * L.u)};
}

void GrownUpsCorner::build() {
    const Layout L = Layout::current();
    const float u = float(L.u);
    setTouchEnabled(true);

    auto shade = Sprite::createFromFile("hei.png");
    shade->setName("m_pGrownUpsShade");
    shade->setScaleX(float(L.W / shade->contentSize().width));
    shade->setScaleY(float(L.H / shade->contentSize().height));
    shade->setPosition(L.centre());
    addChild(shade, 0);

    auto board = Sprite::createFromFile("grownups_board.png");
    board->setName("m_pGrownUpsBoard");
    board->setScale(u);
    board->setPosition(L.centre());
    addChild(board, 1);
    m_pGrownUpsBoard = board.get();

    auto title = Label::create("For grown-ups", kFont, 90 * u, {1100 * u, 160 * u});
    title->setColor(kInk);
    title->setPosition(boardPoint(0, 735));
    addChild(title, 2);

    auto menu = Menu::create();
    menu->setPosition(0, 0);
    addChild(menu, 3);
    addCaption("Music", kRowY[0]);
    // The caption starts empty because refresh() at the end of build() writes the value.
    m_pMusicVolumeItem = addButton("m_pMusicVolumeItem", "", kRowY[0], menu.get(),
                                   [] { setMusicVolume(nextVolume(m_nMusicVolume)); });
    addCaption("Sounds", kRowY[1]);
    m_pEffectsVolumeItem = addButton("m_pEffectsVolumeItem", "", kRowY[1], menu.get(),
                                     [] { setEffectsVolume(nextVolume(m_nEffectsVolume)); });
    addCaption("Gentle games", kRowY[2]);
    m_pGentleGamesItem = addButton("m_pGentleGamesItem", "", kRowY[2], menu.get(),
                                   [] { setGentleGames(!m_bGentleGames); });
    addCaption("Tool shelf", kRowY[3]);
    m_pShelfRightItem = addButton("m_pShelfRightItem", "", kRowY[3], menu.get(),
                                  [] { setShelfRight(!m_bShelfRight); });
    addCaption("Fresh start\n(hold)", kRowY[4]);

    // Held, not tapped: a layer's own touch, so it is no menu item.
    auto fresh = Sprite::createFromFile("grownups_hold.png");
    fresh->setName("m_pFreshStartItem");
    fresh->setScale(u);
    fresh->setPosition(boardPoint(kButtonX, kRowY[4]));
    // A child of the scaled sprite takes on its scale, so the font size is not multiplied by u
    // here, unlike that of the captions added to the layer itself.
    auto freshLabel = Label::create("Hold", kFont, 70, fresh->contentSize());
    freshLabel->setColor(kInk);
    freshLabel->setTag(1);
    freshLabel->setPosition(fresh->contentSize().width / 2, fresh->contentSize().height / 2);
    fresh->addChild(freshLabel);
    addChild(fresh, 3);
    m_pFreshStartItem = fresh.get();

    auto close = MenuItemImage::create(Sprite::createFromFile("grownups_close.png"),
                                       Sprite::createFromFile("grownups_close.png"),
                                       [this](Node*) { this->close(); });
    close->setName("m_pGrownUpsClose");
    close->setScale(u);
    close->setPosition(boardPoint(540, 790));
    menu->addChild(close);
    m_pGrownUpsClose = close.get();

    // Must come after the four value buttons are made, as refresh() follows their pointers without
    // a null test.
    refresh();
    scheduleUpdate();
}

void GrownUpsCorner::addCaption(const char* text, float y) {
    const float u = float(Layout::current().u);
    auto caption = Label::create(text, kFont, 70 * u, {560 * u, 220 * u}, HAlign::Left);
    caption->setColor(kInk);
    caption->setPosition(boardPoint(kCaptionX, y));
    addChild(caption, 2);
}

MenuItemImage* GrownUpsCorner::addButton(const char* name, const char* caption, float y, Menu* menu,
                                         std::function<void()> pressed) {
    auto item = MenuItemImage::create(Sprite::createFromFile("grownups_button.png"),
                                      Sprite::createFromFile("grownups_button_down.png"),
                                      [this, pressed](Node*) {
                                          playEffect("button.mp3");
                                          // Changes the setting first; refresh() then reads the
                                          // new value back from the globals.
                                          pressed();
                                          refresh();
                                      });
    item->setName(name);
    item->setScale(float(Layout::current().u));
    item->setPosition(boardPoint(kButtonX, y));
    auto label = Label::create(caption, kFont, 70, item->contentSize());
    label->setColor(kInk);
    label->setTag(1);
    label->setPosition(item->contentSize().width / 2, item->contentSize().height / 2);
    item->addChild(label, 5);
    menu->addChild(item);
    return item.get();
}

void GrownUpsCorner::refresh() {
    valueLabel(m_pMusicVolumeItem)->setText(percent(m_nMusicVolume));
    valueLabel(m_pEffectsVolumeItem)->setText(percent(m_nEffectsVolume));
    valueLabel(m_pGentleGamesItem)->setText(m_bGentleGames ? "On" : "Off");
    valueLabel(m_pShelfRightItem)->setText(m_bShelfRight ? "Right" : "Left");
}

void GrownUpsCorner::close() {
    playEffect("button.mp3");
    setTouchEnabled(false);
    unscheduleUpdate();
    // Moved to a local because leaving the parent may drop the last reference and destroy this
    // object; no member may be used after that.
    auto closed = std::move(closed_);
    removeFromParent();
    if (closed)
        closed();
}

// ---- The fresh start, held --------------------------------------------------------------------

bool GrownUpsCorner::onTouchBegan(const Touch& touch) {
    // One finger owns the hold. A second finger on the button changes nothing until the first lets
    // go or the hold is complete.
    if (freshFinger_ < 0 && m_pFreshStartItem->worldBoundingBox().contains(touch.location)) {
        freshFinger_ = touch.id;
        m_fFreshStartHeld = 0;
        valueLabel(m_pFreshStartItem)->setText("Hold...");
    }
    // The board takes every touch: nothing under it is played while it is up.
    return true;
}

void GrownUpsCorner::onTouchMoved(const Touch& touch) {
    // Sliding off the button ends the hold, and sliding back does not resume it, since only a new
    // touch sets freshFinger_.
    if (touch.id == freshFinger_ && !m_pFreshStartItem->worldBoundingBox().contains(touch.location))
        onTouchCancelled(touch);
}

void GrownUpsCorner::onTouchEnded(const Touch& touch) {
    onTouchCancelled(touch);
}

// The common end for a lifted, cancelled or strayed finger. After a full hold update() has already
// cleared freshFinger_, so the lift that follows returns early and "Done" stays on the label.
void GrownUpsCorner::onTouchCancelled(const Touch& touch) {
    if (touch.id != freshFinger_)
        return;
    freshFinger_ = -1;
    if (m_fFreshStartHeld >= 0)
        valueLabel(m_pFreshStartItem)->setText("Hold");
    m_fFreshStartHeld = -1;
}

void GrownUpsCorner::update(float dt) {
    if (m_fFreshStartHeld < 0)
        return;
    m_fFreshStartHeld += dt;
    // The button grows with the hold: 1.08 times its normal size after one second, 1.12 times
    // after one and a half.
    m_pFreshStartItem->setScale(float(Layout::current().u * (1 + 0.08 * m_fFreshStartHeld)));
    // A sum that rounding leaves a hair under two seconds still counts: 1.9999995 passes.
    if (m_fFreshStartHeld + 1e-6f < kFreshStartHold)
        return;
    freshStart();
    playEffect("win.mp3");
    // Back to idle at once, so that a finger still resting on the button does not fire the reset
    // again.
    m_fFreshStartHeld = -1;
    freshFinger_ = -1;
    m_pFreshStartItem->setScale(float(Layout::current().u));
    valueLabel(m_pFreshStartItem)->setText("Done");
}

}  // namespace game
