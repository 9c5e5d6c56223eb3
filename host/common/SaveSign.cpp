#include "host/common/SaveSign.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Sprite.h"
#include "engine/settings/SettingsStore.h"

namespace host {

namespace {
constexpr const char* kSignName = "m_pNoSaveSign";
// Over every layer a scene has.
constexpr int kSignZ = 100000;
// The sign's width as a share of the window's shorter side.
constexpr float kSignShare = 0.09f;
// nosave.png's width: the picture may still be loading when the sign is made.
constexpr float kPictureWidth = 160;
}  // namespace

void keepSaveSign() {
    const engine::SettingsStore& store = engine::settings();
    engine::Scene* scene = engine::director().runningScene();
    if (store.savesKept() || store.path().empty() || !scene)
        return;
    for (const auto& child : scene->children())
        if (child->name() == kSignName)
            return;
    auto sign = engine::Sprite::createFromFile("nosave.png");
    const engine::Size window = engine::director().windowSize();
    const float side = std::min(window.width, window.height) * kSignShare;
    sign->setName(kSignName);
    sign->setScale(side / kPictureWidth);
    // Bottom left, clear of the menu bar and the map's buttons.
    sign->setPosition(side * 0.75f, side * 0.75f);
    scene->addChild(sign, kSignZ);
}

}  // namespace host
