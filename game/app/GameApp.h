#pragma once
// The application object: the engine calls it at launch and when the app moves between the
// background and the foreground.
#include "engine/core/Application.h"

class GameApp : public engine::Application {
  public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Search paths and saved settings into the game state; once, at launch.
    void InitSource();
};
