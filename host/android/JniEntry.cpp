// The library's entry points for the Android host activity: the load hook and the natives of the
// host-side renderer class org.meadowclinic.engine.ClinicRenderer.
#include <EGL/egl.h>
#include <jni.h>

#include <algorithm>
#include <memory>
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

namespace {

// Everything the library keeps for the host, made on the render thread by the first
// initialisation and kept for the life of the process.
struct AndroidHost {
    engine::JniHostBridge bridge;
    host::Options options;
    engine::Size window;
    // The activity's player when it handed one over, else the silent recorder.
    std::unique_ptr<engine::Audio> audio;
    std::unique_ptr<host::GameSession> session;
    // Where the host gives no drawing surface of its own (a JVM without a window), an offscreen
    // one stands in.
    std::unique_ptr<engine::OffscreenContext> offscreen;
    std::unique_ptr<engine::Renderer> renderer;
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

void firstInit(AndroidHost& a, int w, int h) {
    a.window = {float(w), float(h)};
    a.options.size = a.window;
    if (eglGetCurrentContext() == EGL_NO_CONTEXT) {
        a.offscreen = std::make_unique<engine::OffscreenContext>(w, h);
        if (!a.offscreen->ok())
            engine::log("android: no drawing surface and no offscreen one; nothing is drawn");
    }
    if (!a.audio)
        a.audio = std::make_unique<engine::RecordingAudio>();
    engine::setAudio(a.audio.get());
    a.session = std::make_unique<host::GameSession>(a.options, hooks());
    // The session installs the in-process bridge; on a device the game talks to the real VM.
    engine::setHostBridge(&a.bridge);
    a.renderer = std::make_unique<engine::Renderer>();
    a.renderer->installRestoreHook(engine::director());
    a.session->drawWith(a.renderer.get());
    a.session->surfaceCreated(a.window);
}

// The surface was made anew: every GL object of the old one is gone.
void reinit(AndroidHost& a, int w, int h) {
    a.window = {float(w), float(h)};
    if (a.offscreen)
        a.offscreen->recreate();
    a.renderer->contextLost();
    a.session->surfaceCreated(a.window);
}

void draw(AndroidHost& a) {
    engine::Scene* scene = engine::director().runningScene();
    if (!scene || !engine::director().isAnimating())
        return;
    if (a.offscreen && !a.offscreen->makeCurrent())
        return;
    a.renderer->render(*scene, int(a.window.width), int(a.window.height));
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
    if (!a.session)
        firstInit(a, w, h);
    else
        reinit(a, w, h);
}

JNIEXPORT void JNICALL Java_org_meadowclinic_engine_ClinicRenderer_nativeFrame(JNIEnv*, jclass,
                                                                               jfloat dt) {
    AndroidHost& a = android();
    if (!a.session)
        return;
    // A stalled render thread must not make the game jump.
    engine::director().frame(std::clamp(double(dt), 0.0, 0.1));
    draw(a);
}

JNIEXPORT void JNICALL Java_org_meadowclinic_engine_ClinicRenderer_nativeTouch(JNIEnv*, jclass,
                                                                               jint phase, jint id,
                                                                               jfloat x, jfloat y) {
    if (phase < 0 || phase > 3)
        return;
    // The platform counts from the top-left; the game from the bottom-left.
    engine::director().queueTouch(engine::TouchPhase(phase), id, {x, android().window.height - y});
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
    const jfloat centre[2] = {box.midX(), android().window.height - box.midY()};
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
