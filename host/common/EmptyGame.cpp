/*
 * Gives the hosts a minimal application to drive: launching it puts up one scene with a touch
 * layer and a named node, and from then on its handlers answer with log lines. Touches and the
 * back key arrive at the layer, while going to the background and back arrives at the application.
 * emptyGameHooks() hands out the factory that starts this.
 */
#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Log.h"
#include "engine/host/HostBridge.h"
#include "host/common/GameHooks.h"
#include "host/common/HostCalls.h"

namespace host {

namespace {

class EmptyLayer : public engine::Layer {
  public:
    const char* typeName() const override { return "EmptyLayer"; }

    bool onTouchBegan(const engine::Touch& t) override {
        report("began", t);
        return true;
    }
    // Moves go through trace() where the other phases use log(), since one drag can produce a long
    // run of them.
    void onTouchMoved(const engine::Touch& t) override {
        engine::trace("empty game: touch moved at %.1f %.1f", t.location.x, t.location.y);
    }
    void onTouchEnded(const engine::Touch& t) override { report("ended", t); }
    void onTouchCancelled(const engine::Touch& t) override { report("cancelled", t); }
    // As the game's title does: the back key asks the host for its exit message.
    void onBackKey() override {
        engine::log("empty game: back key");
        // The bridge pointer is null while no HostCalls exists, so it is tested first. "()V" is
        // the JNI signature for no arguments and no result.
        if (engine::HostBridge* bridge = engine::hostBridge())
            bridge->callStaticVoid(HostCalls::kHostClass, "showMessage", "()V");
    }

  private:
    static void report(const char* phase, const engine::Touch& t) {
        engine::log("empty game: touch %s at %.1f %.1f by finger %d", phase, t.location.x,
                    t.location.y, t.id);
    }
};

class EmptyApplication : public engine::Application {
  public:
    // The observer added at launch is keyed by this object's address, so it has to go before the
    // object does.
    ~EmptyApplication() override { engine::director().notifications().removeAllObservers(this); }

    bool applicationDidFinishLaunching() override {
        engine::Director& d = engine::director();
        d.setAnimationInterval(1.0 / 60);
        engine::log("empty game: launched at clock %.0f in %.0fx%.0f", d.now(),
                    d.windowSize().width, d.windowSize().height);
        // GameSession::surfaceCreated() posts this event only once an application exists, so the
        // first surface of a run logs the launch line and not this one.
        d.notifications().addObserver(this, "event_come_to_foreground", [](void*) {
            engine::log("empty game: drawing surface recreated");
        });
        auto layer = engine::make<EmptyLayer>();
        layer->setTouchEnabled(true);
        layer->setBackKeyEnabled(true);
        // Something to find and tap by name.
        auto target = engine::Node::create();
        target->setName("target");
        target->setPosition(200, 300);
        target->setContentSize({100, 50});
        layer->addChild(target);
        auto scene = engine::Scene::create();
        scene->addChild(layer, 1, 1);
        d.runWithScene(scene);
        return true;
    }

    // Stops the animation and the music; applicationWillEnterForeground() starts the same two
    // again, so a change to one handler needs its match in the other.
    void applicationDidEnterBackground() override {
        engine::director().stopAnimation();
        engine::audio().pauseMusic();
        engine::log("empty game: background");
    }

    void applicationWillEnterForeground() override {
        engine::director().startAnimation();
        engine::audio().resumeMusic();
        engine::log("empty game: foreground");
    }
};

}  // namespace

// openMap is left unset, and calling an empty std::function throws std::bad_function_call, so a
// host must test it before use.
GameHooks emptyGameHooks() {
    GameHooks hooks;
    hooks.createApplication = [] { return std::make_unique<EmptyApplication>(); };
    hooks.globals = [] { return nlohmann::json::object(); };
    hooks.state = [] { return nlohmann::json::object(); };
    return hooks;
}

}  // namespace host
