/*
 * Gives native code an environment for its current thread and turns a pending Java exception into
 * log text. A thread attached here is noted in a thread-local, whose destructor detaches it at
 * thread exit; a thread the VM already knew is left as it was. An exception is cleared before it
 * is described, because describing it takes further JNI calls.
 */
#include "engine/host/JniEnv.h"

#include "engine/core/Log.h"

namespace engine {

namespace {

// Detaches, at thread exit, a thread attached here: an attached thread that is gone would otherwise
// keep the VM from shutting down.
struct Attachment {
    JavaVM* vm = nullptr;
    ~Attachment() {
        if (vm)
            vm->DetachCurrentThread();
    }
};
thread_local Attachment tAttachment;

std::string describe(JNIEnv* env, jthrowable error) {
    std::string text = "an exception";
    jclass cls = env->GetObjectClass(error);
    jmethodID toString = env->GetMethodID(cls, "toString", "()Ljava/lang/String;");
    if (toString) {
        auto str = static_cast<jstring>(env->CallObjectMethod(error, toString));
        if (env->ExceptionCheck())
            env->ExceptionClear();
        else if (str) {
            if (const char* chars = env->GetStringUTFChars(str, nullptr)) {
                text = chars;
                env->ReleaseStringUTFChars(str, chars);
            }
            env->DeleteLocalRef(str);
        }
    }
    // A failed GetMethodID leaves an exception of its own pending, and that path reaches this
    // clear without passing the one above.
    env->ExceptionClear();
    env->DeleteLocalRef(cls);
    return text;
}

}  // namespace

JNIEnv* attachedEnv(JavaVM* vm) {
    if (!vm)
        return nullptr;
    void* env = nullptr;
    jint got = vm->GetEnv(&env, JNI_VERSION_1_4);
    if (got == JNI_OK)
        return static_cast<JNIEnv*>(env);
    if (got != JNI_EDETACHED)
        return nullptr;
    JNIEnv* attached = nullptr;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr) != JNI_OK)
        return nullptr;
    // Set only after a successful attach, so the destructor does not detach a thread that was
    // attached elsewhere.
    tAttachment.vm = vm;
    return attached;
}

std::string takeException(JNIEnv* env) {
    jthrowable error = env->ExceptionOccurred();
    // The local reference from ExceptionOccurred outlives the clear, so describe() can still call
    // toString on it.
    env->ExceptionClear();
    if (!error)
        return {};
    std::string text = describe(env, error);
    env->DeleteLocalRef(error);
    return text;
}

void dropPendingException(JNIEnv* env, const char* who, const std::string& what) {
    if (!env->ExceptionCheck())
        return;
    std::string old = takeException(env);
    log("%s: dropped a pending Java exception before %s: %s", who, what.c_str(), old.c_str());
}

}  // namespace engine
