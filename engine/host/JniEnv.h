#pragma once
// What every piece of the library that calls into the Java VM needs: an environment for the calling
// thread and a way to take a pending exception off it.
#include <jni.h>

#include <string>

namespace engine {

// The calling thread's environment, attaching the thread when it is not yet attached (it is
// detached again when the thread ends). Null without a VM or when the VM refuses.
JNIEnv* attachedEnv(JavaVM* vm);

// The pending exception as text ("java.lang.IllegalStateException: boom"), cleared; empty when
// none was pending.
std::string takeException(JNIEnv* env);

// JNI calls are not allowed with an exception pending: one left by other native code is logged as
// "<who>: dropped a pending Java exception before <what>: ..." and cleared.
void dropPendingException(JNIEnv* env, const char* who, const std::string& what);

}  // namespace engine
