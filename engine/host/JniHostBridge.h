#pragma once
// The host bridge over a real Java virtual machine: the library's load hook hands over the VM, and
// every call finds the class and the static method anew.
#include <jni.h>

#include "engine/host/HostBridge.h"

namespace engine {

class JniHostBridge : public HostBridge {
  public:
    explicit JniHostBridge(JavaVM* vm = nullptr) : vm_(vm) {}

    // From JNI_OnLoad; a later call replaces the VM.
    void setJavaVM(JavaVM* vm) { vm_ = vm; }
    JavaVM* javaVM() const { return vm_; }

    // Attaches the calling thread when it is not yet attached (it is detached again when the
    // thread ends). A missing class or method logs one line and returns false; an exception the
    // method throws is logged and cleared, and the call still counts as made. No Java exception
    // is left pending either way.
    bool callStaticVoid(const std::string& className, const std::string& method,
                        const std::string& signature) override;

  private:
    JavaVM* vm_;
};

}  // namespace engine
