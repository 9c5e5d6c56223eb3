#pragma once
// The first scene: a splash picture while the game's large pictures load in the background; once
// all have arrived, the frame atlases are registered and the title takes over.
#include "engine/core/Layer.h"
#include "engine/core/Texture.h"
#include "game/app/Snapshot.h"

class loading : public engine::Layer, public game::StateSource {
  public:
    static engine::RefPtr<engine::Scene> scene();
    const char* typeName() const override { return "loading"; }

    bool init();
    void loadCallBack(engine::Texture* texture);
    void updateStepNumber(float dt);
    void gotoMenu();
    nlohmann::json state() const override { return {{"m_nLoadCount", m_nLoadCount}}; }

    int m_nLoadCount = 0;

    static constexpr int kPictureCount = 28;
    static const char* const kPictures[kPictureCount];
    static const char* const kAtlases[6];
};
