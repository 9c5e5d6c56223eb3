/*
 * Shows a splash while a fixed list of pictures loads. Each arrival raises a counter, which a
 * timer compares with the length of the list every tenth of a second. Once they are equal, the
 * atlases are registered and the title replaces this scene.
 */
#include "game/scenes/Loading.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Sprite.h"
#include "engine/resources/Resources.h"
#include "game/app/SceneFactory.h"
#include "game/app/StageTable.h"

using namespace engine;

// Pictures 1 to 6 are the atlas textures; the rest are pictures later scenes make sprites from.
const char* const loading::kPictures[kPictureCount] = {
    "mainmap.png",
    "stage1.png",
    "stage24.png",
    "stage3.png",
    "stage5_1.png",
    "stage5.png",
    "background_begin.png",
    "_dimian.png",
    "beijing1.png",
    "tuxiang1.png",
    "tuzi.png",
    "beijing2.png",
    "beijing3.png",
    "toufa.png",
    "diceng.png",
    "fangdajing.png",
    "xiaonvhai.png",
    "tuxiang2.png",
    "beijing4_1.png",
    "beijing4_2.png",
    "beijing4.png",
    "xiong.png",
    "beiJing5.png",
    "tuXiang3.png",
    "baozha.png",
    "hei.png",
    "kuang1.png",
    "kuang2.png",
};

const char* const loading::kAtlases[6] = {"mainmap.plist", "stage1.plist",   "stage24.plist",
                                          "stage3.plist",  "stage5_1.plist", "stage5.plist"};

RefPtr<Scene> loading::scene() {
    return game::sceneWithLayer<loading>();
}

bool loading::init() {
    m_nLoadCount = 0;
    const Size window = director().windowSize();

    auto splash = Sprite::createFromFile("Default@2x.png");
    splash->setName("splash");
    splash->setPosition(window.width / 2, window.height / 2);
    // The larger of the two ratios is used below: a 640 x 960 picture in a 768 x 1024 window has
    // ratios 1.2 and about 1.07, so it is drawn 768 x 1152 and 128 points of height are cut off.
    const Size s = splash->contentSize();
    // Covers the whole window; the excess is cut off at two opposite edges.
    if (s.width > 0 && s.height > 0)
        splash->setScale(std::max(window.width / s.width, window.height / s.height));
    addChild(splash, 0);

    schedule(
        "updateStepNumber", [this](float dt) { updateStepNumber(dt); }, 0.1);

    if (Resources* res = resources()) {
        for (const char* picture : kPictures)
            res->loadAsync(picture, this, [this](Texture* t) { loadCallBack(t); });
        // Parsed while the pictures load, so the title's first frame only registers the frames.
        for (const char* atlas : kAtlases)
            res->prefetchAtlas(atlas);
    }
    return true;
}

// Counts the call without looking at the texture. The scene moves on only at exactly kPictureCount
// calls, so the list and the constant must change together.
void loading::loadCallBack(Texture*) {
    ++m_nLoadCount;
    trace("%d", m_nLoadCount);
}

void loading::updateStepNumber(float) {
    if (m_nLoadCount != kPictureCount)
        return;
    log("WHAT HAPPEND");
    // The atlases have to be registered before the title is built, because its set-up makes
    // sprites from frame names.
    if (Resources* res = resources())
        for (const char* atlas : kAtlases)
            res->addAtlas(atlas);
    gotoMenu();
}

void loading::gotoMenu() {
    game::openTitle();
}
