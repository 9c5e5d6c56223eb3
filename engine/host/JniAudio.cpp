/*
 * Plays sound by calling a Java player object through JNI. adopt() takes a global reference to the
 * player and looks up every method once; after that each public method goes through call(), which
 * finds the thread's environment, invokes the method and turns a Java exception into a log line
 * and a fallback value. File names pass through path() first, and an empty result means there is
 * nothing to play.
 */
#include "engine/host/JniAudio.h"

#include <iterator>
#include <utility>

#include "engine/core/Log.h"
#include "engine/host/JniEnv.h"

namespace engine {

namespace {

struct MethodSpec {
    const char* name;
    const char* signature;
};

// In the order of JniAudio::Method.
constexpr MethodSpec kMethods[] = {
    {"playMusic", "(Ljava/lang/String;Z)V"},
    {"pauseMusic", "()V"},
    {"resumeMusic", "()V"},
    {"stopMusic", "()V"},
    {"isMusicPlaying", "()Z"},
    {"preloadEffect", "(Ljava/lang/String;)V"},
    {"playEffect", "(Ljava/lang/String;Z)I"},
    {"stopEffect", "(I)V"},
    {"pauseEffect", "(I)V"},
    {"resumeEffect", "(I)V"},
    {"pauseAllEffects", "()V"},
    {"resumeAllEffects", "()V"},
    {"stopAllEffects", "()V"},
    {"setMusicVolume", "(F)V"},
    {"setEffectsVolume", "(F)V"},
};

// A Java string for the length of one call.
class LocalString {
  public:
    // NewStringUTF returns null when it fails and leaves an exception pending. Callers then skip
    // the Java call, and call() reports the exception.
    LocalString(JNIEnv* env, const std::string& s)
        : env_(env), str_(env->NewStringUTF(s.c_str())) {}
    ~LocalString() {
        if (str_)
            env_->DeleteLocalRef(str_);
    }
    LocalString(const LocalString&) = delete;
    LocalString& operator=(const LocalString&) = delete;
    jstring get() const { return str_; }

  private:
    JNIEnv* env_;
    jstring str_;
};

}  // namespace

std::unique_ptr<JniAudio> JniAudio::adopt(JNIEnv* env, jobject player, SoundResolver resolver) {
    // Catches a row missing from the table, but not two rows in the wrong order: ids_ is indexed
    // by the enum, so the order must match as well.
    static_assert(std::size(kMethods) == size_t(MethodCount));
    if (!player) {
        log("audio: no Java player handed over");
        return nullptr;
    }
    // Most JNI functions must not be called while an exception is pending, so one left by earlier
    // code is cleared first.
    dropPendingException(env, "audio", "taking the Java player");
    JavaVM* vm = nullptr;
    if (env->GetJavaVM(&vm) != JNI_OK) {
        log("audio: no Java VM to take the Java player from");
        return nullptr;
    }
    // The reference passed in is only good for the current native call; the global one lasts
    // across calls and threads until the destructor deletes it.
    jobject global = env->NewGlobalRef(player);
    if (!global) {
        env->ExceptionClear();
        log("audio: no global reference to the Java player could be had");
        return nullptr;
    }
    // From here the object owns the global reference, so the reset() below also releases it.
    std::unique_ptr<JniAudio> audio(new JniAudio(vm, global, std::move(resolver)));
    jclass cls = env->GetObjectClass(player);
    for (size_t m = 0; m < std::size(kMethods); ++m) {
        audio->ids_[m] = env->GetMethodID(cls, kMethods[m].name, kMethods[m].signature);
        if (!audio->ids_[m]) {
            // A failed lookup leaves an exception pending, which has to go before the next JNI
            // call. One missing method rejects the whole player, so later calls never meet a null
            // id.
            env->ExceptionClear();
            log("audio: the Java player has no method %s%s; it is not used", kMethods[m].name,
                kMethods[m].signature);
            audio.reset();
            break;
        }
    }
    env->DeleteLocalRef(cls);
    return audio;
}

JniAudio::JniAudio(JavaVM* vm, jobject player, SoundResolver resolver)
    : vm_(vm), player_(player), resolver_(resolvedOnce(std::move(resolver))) {}

JniAudio::~JniAudio() {
    if (JNIEnv* env = attachedEnv(vm_))
        env->DeleteGlobalRef(player_);
}

// Without a resolver the name goes to Java unchanged. With one, an empty string means not found,
// and callers must not pass it on.
std::string JniAudio::path(const std::string& file) const {
    if (!resolver_)
        return file;
    std::string found = resolver_(file);
    if (found.empty())
        log("audio: sound %s not found", file.c_str());
    return found;
}

// Common path for all calls into Java. The fallback is returned when the thread has no environment
// or when the method throws, so callers never see a Java exception.
template <typename R, typename F>
R JniAudio::call(Method method, R fallback, F&& invoke) const {
    const char* name = kMethods[method].name;
    JNIEnv* env = attachedEnv(vm_);
    if (!env) {
        log("audio: no Java VM for this thread; %s not called", name);
        return fallback;
    }
    dropPendingException(env, "audio", name);
    R result = invoke(env, player_, ids_[method]);
    // After a throw the returned value means nothing, and the exception must be taken before this
    // thread makes further JNI calls.
    if (env->ExceptionCheck()) {
        std::string error = takeException(env);
        log("audio: the Java player's %s threw %s", name, error.c_str());
        return fallback;
    }
    return result;
}

void JniAudio::callVoid(Method method) {
    // call() needs a value to return, so void methods hand back a 0 that nobody reads.
    call(method, 0, [](JNIEnv* env, jobject player, jmethodID id) {
        env->CallVoidMethod(player, id);
        return 0;
    });
}

void JniAudio::playMusic(const std::string& file, bool loop) {
    std::string found = path(file);
    if (found.empty()) {
        // A new track replaces the old one even when it cannot be had.
        stopMusic();
        return;
    }
    call(PlayMusic, 0, [&](JNIEnv* env, jobject player, jmethodID id) {
        LocalString jpath(env, found);
        if (jpath.get())
            env->CallVoidMethod(player, id, jpath.get(), jboolean(loop));
        return 0;
    });
}

void JniAudio::pauseMusic() {
    callVoid(PauseMusic);
}

void JniAudio::resumeMusic() {
    callVoid(ResumeMusic);
}

void JniAudio::stopMusic() {
    callVoid(StopMusic);
}

bool JniAudio::isMusicPlaying() const {
    return call(IsMusicPlaying, false, [](JNIEnv* env, jobject player, jmethodID id) {
        return env->CallBooleanMethod(player, id) == JNI_TRUE;
    });
}

unsigned JniAudio::playEffect(const std::string& file, bool loop) {
    std::string found = path(file);
    if (found.empty())
        return 0;
    jint id = call(PlayEffect, jint(0), [&](JNIEnv* env, jobject player, jmethodID method) {
        LocalString jpath(env, found);
        // A null string gives 0 here, the same as a failed call.
        return jpath.get() ? env->CallIntMethod(player, method, jpath.get(), jboolean(loop)) : 0;
    });
    // Zero means no effect was started. Negative ids from Java are folded into it, so -1 comes
    // back as 0 and a later stopEffect(0) does nothing.
    return id > 0 ? unsigned(id) : 0;
}

// Ignores 0, so callers can pass on the result of a failed playEffect() without checking it.
void JniAudio::callWithId(Method method, unsigned id) {
    if (id == 0)
        return;
    call(method, 0, [id](JNIEnv* env, jobject player, jmethodID m) {
        env->CallVoidMethod(player, m, jint(id));
        return 0;
    });
}

void JniAudio::callWithVolume(Method method, float volume) {
    // Clamped while the lambda is built, so Java only receives the limited value.
    call(method, 0, [v = clampVolume(volume)](JNIEnv* env, jobject player, jmethodID m) {
        env->CallVoidMethod(player, m, jfloat(v));
        return 0;
    });
}

void JniAudio::preloadEffect(const std::string& file) {
    std::string found = path(file);
    if (found.empty())
        return;
    call(PreloadEffect, 0, [&](JNIEnv* env, jobject player, jmethodID id) {
        LocalString jpath(env, found);
        if (jpath.get())
            env->CallVoidMethod(player, id, jpath.get());
        return 0;
    });
}

void JniAudio::stopEffect(unsigned id) {
    callWithId(StopEffect, id);
}

void JniAudio::pauseEffect(unsigned id) {
    callWithId(PauseEffect, id);
}

void JniAudio::resumeEffect(unsigned id) {
    callWithId(ResumeEffect, id);
}

void JniAudio::setMusicVolume(float volume) {
    callWithVolume(SetMusicVolume, volume);
}

void JniAudio::setEffectsVolume(float volume) {
    callWithVolume(SetEffectsVolume, volume);
}

void JniAudio::pauseAllEffects() {
    callVoid(PauseAllEffects);
}

void JniAudio::resumeAllEffects() {
    callVoid(ResumeAllEffects);
}

void JniAudio::stopAllEffects() {
    callVoid(StopAllEffects);
}

}  // namespace engine
