#include "engine/host/JniHostBridge.h"

#include "engine/core/Log.h"

namespace engine {

namespace {

// Detaches, at thread exit, a thread that this bridge attached: an attached thread that is gone
// would otherwise keep the VM from shutting down.
struct Attachment {
    JavaVM* vm = nullptr;
    ~Attachment() {
        if (vm)
            vm->DetachCurrentThread();
    }
};
thread_local Attachment tAttachment;

// The pending exception as text ("java.lang.IllegalStateException: boom"), cleared.
std::string takeException(JNIEnv* env) {
    jthrowable error = env->ExceptionOccurred();
    env->ExceptionClear();
    if (!error)
        return {};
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
    env->ExceptionClear();
    env->DeleteLocalRef(cls);
    env->DeleteLocalRef(error);
    return text;
}

}  // namespace

JNIEnv* JniHostBridge::attachedEnv() {
    if (!vm_)
        return nullptr;
    void* env = nullptr;
    jint got = vm_->GetEnv(&env, JNI_VERSION_1_4);
    if (got == JNI_OK)
        return static_cast<JNIEnv*>(env);
    if (got != JNI_EDETACHED)
        return nullptr;
    JNIEnv* attached = nullptr;
    if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr) != JNI_OK)
        return nullptr;
    tAttachment.vm = vm_;
    return attached;
}

bool JniHostBridge::callStaticVoid(const std::string& className, const std::string& method,
                                   const std::string& signature) {
    JNIEnv* env = attachedEnv();
    if (!env) {
        log("host: no Java VM for this thread; %s not called", method.c_str());
        return false;
    }
    // JNI calls are not allowed with an exception pending; one left by someone else is dropped.
    if (env->ExceptionCheck()) {
        std::string old = takeException(env);
        log("host: dropped a pending Java exception before %s: %s", method.c_str(), old.c_str());
    }

    const std::string slashed = slashedClassName(className);
    jclass cls = env->FindClass(slashed.c_str());
    if (!cls) {
        env->ExceptionClear();
        log("host: class %s not found; %s not called", slashed.c_str(), method.c_str());
        return false;
    }
    jmethodID id = env->GetStaticMethodID(cls, method.c_str(), signature.c_str());
    if (!id) {
        env->ExceptionClear();
        env->DeleteLocalRef(cls);
        log("host: no static method %s%s on %s", method.c_str(), signature.c_str(),
            slashed.c_str());
        return false;
    }
    env->CallStaticVoidMethod(cls, id);
    if (env->ExceptionCheck()) {
        std::string error = takeException(env);
        log("host: %s.%s threw %s", slashed.c_str(), method.c_str(), error.c_str());
    }
    env->DeleteLocalRef(cls);
    return true;
}

}  // namespace engine
