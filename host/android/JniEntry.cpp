// The library's entry points for the Android host activity: the load hook and the natives of the
// host-side renderer class org.meadowclinic.engine.ClinicRenderer.
#include <EGL/egl.h>
#include <jni.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/host/JniAudio.h"
#include "engine/host/JniHostBridge.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/settings/SettingsStore.h"
#include "game/app/SceneFactory.h"
#include "game/app/Snapshot.h"
#include "host/common/GameSession.h"
#include "host/common/Letterbox.h"

namespace {

// The largest surface side drawn, as the headless host's --size allows.
constexpr int kMaxSurfaceSide = 16384;

// Everything the library keeps for the host, made by the first initialisation with a real size and
// kept for the life of the process.
struct AndroidHost {
    engine::JniHostBridge bridge;
    host::Options options;
    // The activity's player when it handed one over, else the silent recorder.
    std::unique_ptr<engine::Audio> audio;
    std::unique_ptr<host::GameSession> session;
    // Where the host gives no drawing surface of its own (a JVM without a window), an offscreen
    // one stands in.
    std::unique_ptr<engine::OffscreenContext> offscreen;
    std::unique_ptr<engine::Renderer> renderer;
    // Taken by every nativeInit and by what must see the session whole from another thread.
    std::mutex initMutex;
    // While frames come with times that are no times, one log line for the whole run of them.
    bool badFrameRun = false;

    // The game's window in points and the surface in pixels: touches come from any thread.
    host::Letterbox box() {
        std::lock_guard<std::mutex> lock(viewMutex_);
        return host::fitPicture(game_, surface_.width, surface_.height);
    }
    engine::Size game() {
        std::lock_guard<std::mutex> lock(viewMutex_);
        return game_;
    }
    engine::Size surface() {
        std::lock_guard<std::mutex> lock(viewMutex_);
        return surface_;
    }
    void setView(engine::Size game, engine::Size surface) {
        std::lock_guard<std::mutex> lock(viewMutex_);
        game_ = game;
        surface_ = surface;
    }

  private:
    std::mutex viewMutex_;
    engine::Size game_, surface_;
};

AndroidHost& android() {
    static AndroidHost* state = new AndroidHost();  // outlives every call from the VM
    return *state;
}

host::GameHooks hooks() {
    host::GameHooks h;
    h.createApplication = [] { return game::createApplication(); };
    h.globals = [] { return game::globalsSnapshot(); };
    h.state = [] { return game::stateSnapshot(); };
    h.settingDefaults = game::settingDefaults();
    return h;
}

std::string toString(JNIEnv* env, jstring s) {
    if (!s)
        return {};
    const char* chars = env->GetStringUTFChars(s, nullptr);
    std::string out = chars ? chars : "";
    if (chars)
        env->ReleaseStringUTFChars(s, chars);
    return out;
}

// The surface as drawn: a negative side is none, a side past the cap is cut to it.
engine::Size checkedSurface(int w, int h) {
    int cw = std::clamp(w, 0, kMaxSurfaceSide), ch = std::clamp(h, 0, kMaxSurfaceSide);
    if (cw != w || ch != h)
        engine::log("android: a %dx%d surface is drawn at %dx%d (at most %d on a side)", w, h, cw,
                    ch, kMaxSurfaceSide);
    return {float(cw), float(ch)};
}

// Where the host has no context of its own, an offscreen one of the surface's size stands in; it
// is let go at the end of each init, so that whichever thread draws next can take it.
void makeOffscreen(AndroidHost& a, engine::Size surface) {
    a.offscreen =
        std::make_unique<engine::OffscreenContext>(int(surface.width), int(surface.height));
    if (!a.offscreen->ok())
        engine::log("android: no drawing surface and no offscreen one; nothing is drawn");
}

void firstInit(AndroidHost& a, engine::Size surface) {
    a.options.size = surface;
    if (eglGetCurrentContext() == EGL_NO_CONTEXT)
        makeOffscreen(a, surface);
    if (!a.audio)
        a.audio = std::make_unique<engine::RecordingAudio>();
    engine::setAudio(a.audio.get());
    a.session = std::make_unique<host::GameSession>(a.options, hooks());
    // The session installs the in-process bridge; on a device the game talks to the real VM.
    engine::setHostBridge(&a.bridge);
    a.renderer = std::make_unique<engine::Renderer>();
    a.renderer->installRestoreHook(engine::director());
    a.session->drawWith(a.renderer.get());
    a.session->surfaceCreated(surface);
    // The game keeps the window its first surface gave it; later surfaces show it letterboxed.
    a.setView(engine::director().windowSize(), surface);
}

// The surface was made anew, perhaps at another size: every GL object of the old one is gone.
void reinit(AndroidHost& a, engine::Size surface) {
    a.setView(a.game(), surface);
    if (a.offscreen)
        makeOffscreen(a, surface);
    a.renderer->contextLost();
    a.session->surfaceCreated(a.game());
}

// Not a number, infinite or negative: no time passes, with one line for each run of such frames.
// A stalled render thread must not make the game jump either.
double frameSeconds(AndroidHost& a, float dt) {
    if (std::isfinite(dt) && dt >= 0) {
        a.badFrameRun = false;
        return std::min(double(dt), 0.1);
    }
    if (!a.badFrameRun)
        engine::log("android: frame time %g refused; the game stands still until a good one",
                    double(dt));
    a.badFrameRun = true;
    return 0;
}

void draw(AndroidHost& a) {
    engine::Scene* scene = engine::director().runningScene();
    if (!scene || !engine::director().isAnimating())
        return;
    if (a.offscreen && !a.offscreen->makeCurrent())
        return;
    const engine::Size surface = a.surface();
    if (surface.width <= 0 || surface.height <= 0)
        return;
    // GL counts rows from the bottom; the box is measured from the top.
    host::Letterbox box = a.box();
    engine::PixelRect picture{int(std::lround(box.left)),
                              int(std::lround(surface.height - box.top - box.height)),
                              int(std::lround(box.width)), int(std::lround(box.height))};
    a.renderer->render(*scene, int(surface.width), int(surface.height), picture);
}

engine::Node* stageLayer() {
    engine::Scene* s = engine::director().runningScene();
    return s ? s->childByTag(game::kStageLayerTag) : nullptr;
}

}  // namespace

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    android().bridge.setJavaVM(vm);
    engine::setHostBridge(&android().bridge);
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_org_meadowclinic_engine_ClinicRenderer_nativeSetFolders(
    JNIEnv* env, jclass, jstring resources, jstring data) {
    android().options.resourceRoot = toString(env, resources);
    android().options.dataDir = toString(env, data);
}

JNIEXPORT void JNICALL Java_org_meadowclinic_engine_ClinicRenderer_nativeSetAudio(JNIEnv* env,
                                                                                  jclass,
                                                                                  jobject player) {
    AndroidHost& a = android();
    std::lock_guard<std::mutex> lock(a.initMutex);
    // Once the game runs, its player is used on the render thread: no swapping it from another.
    if (a.session) {
        engine::log("android: a sound player handed over after the first init is not used");
        return;
    }
    a.audio = engine::JniAudio::adopt(env, player, [](const std::string& file) {
        const AndroidHost& host = android();
        return host.session ? host.session->findFile(file) : std::string();
    });
}

JNIEXPORT void JNICALL Java_org_meadowclinic_engine_ClinicRenderer_nativeInit(JNIEnv*, jclass,
                                                                              jint w, jint h) {
    AndroidHost& a = android();
    std::lock_guard<std::mutex> lock(a.initMutex);
    const engine::Size surface = checkedSurface(w, h);
    if (a.session)
        reinit(a, surface);
    else if (surface.width > 0 && surface.height > 0)
        firstInit(a, surface);
    else
        engine::log(
            "android: a %dx%d surface does not start the game; the first one with a size "
            "does",
            w, h);
    if (a.offscreen)
        a.offscreen->release();
}

JNIEXPORT void JNICALL Java_org_meadowclinic_engine_ClinicRenderer_nativeFrame(JNIEnv*, jclass,
                                                                               jfloat dt) {
    AndroidHost& a = android();
    if (!a.session)
        return;
    engine::director().frame(frameSeconds(a, dt));
    draw(a);
}

JNIEXPORT void JNICALL Java_org_meadowclinic_engine_ClinicRenderer_nativeTouch(JNIEnv*, jclass,
                                                                               jint phase, jint id,
                                                                               jfloat x, jfloat y) {
    if (phase < 0 || phase > 3)
        return;
    // Through the box the picture is drawn in, from the platform's top-left origin to the game's
    // bottom-left one.
    AndroidHost& a = android();
    engine::director().queueTouch(engine::TouchPhase(phase), id,
                                  host::toGamePoint(a.box(), a.game(), x, y));
}

JNIEXPORT void JNICALL Java_org_meadowclinic_engine_ClinicRenderer_nativeBackKey(JNIEnv*, jclass) {
    engine::director().queueBackKey();
}

JNIEXPORT void JNICALL Java_org_meadowclinic_engine_ClinicRenderer_nativePause(JNIEnv*, jclass) {
    engine::director().queueBackground();
    // No frame may come before the system ends a paused app: the saves go to disk now.
    engine::settings().drain();
}

JNIEXPORT void JNICALL Java_org_meadowclinic_engine_ClinicRenderer_nativeResume(JNIEnv*, jclass) {
    engine::director().queueForeground();
}

JNIEXPORT jstring JNICALL Java_org_meadowclinic_engine_ClinicRenderer_nativeSceneName(JNIEnv* env,
                                                                                      jclass) {
    engine::Node* layer = stageLayer();
    return env->NewStringUTF(layer ? layer->typeName() : "");
}

JNIEXPORT jfloatArray JNICALL
Java_org_meadowclinic_engine_ClinicRenderer_nativeNodeCentre(JNIEnv* env, jclass, jstring name) {
    engine::Scene* scene = engine::director().runningScene();
    engine::Node* node = scene ? scene->findByName(toString(env, name)) : nullptr;
    if (!node)
        return nullptr;
    engine::Rect box = node->worldBoundingBox();
    AndroidHost& a = android();
    engine::Vec2 at = host::toWindowPoint(a.box(), a.game(), {box.midX(), box.midY()});
    const jfloat centre[2] = {at.x, at.y};
    jfloatArray out = env->NewFloatArray(2);
    if (out)
        env->SetFloatArrayRegion(out, 0, 2, centre);
    return out;
}

JNIEXPORT jint JNICALL Java_org_meadowclinic_engine_ClinicRenderer_nativeForegroundEvents(JNIEnv*,
                                                                                          jclass) {
    const auto& posted = engine::director().notifications().posted();
    return jint(std::count(posted.begin(), posted.end(), "event_come_to_foreground"));
}

}  // extern "C"
