/*
 * Calls a static Java method by name in steps that each need the one before: environment, class,
 * method id, call. A failed lookup clears the exception it raised before anything is logged, and
 * the result tells whether the call was made, not whether it succeeded.
 */
#include "engine/host/JniHostBridge.h"

#include "engine/core/Log.h"
#include "engine/host/JniEnv.h"

namespace engine {

bool JniHostBridge::callStaticVoid(const std::string& className, const std::string& method,
                                   const std::string& signature) {
    JNIEnv* env = attachedEnv(vm_);
    if (!env) {
        log("host: no Java VM for this thread; %s not called", method.c_str());
        return false;
    }
    dropPendingException(env, "host", method);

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
    // No arguments are passed, so the signature has to take none and return void, as "()V" does.
    env->CallStaticVoidMethod(cls, id);
    if (env->ExceptionCheck()) {
        std::string error = takeException(env);
        log("host: %s.%s threw %s", slashed.c_str(), method.c_str(), error.c_str());
    }
    env->DeleteLocalRef(cls);
    return true;
}

}  // namespace engine
