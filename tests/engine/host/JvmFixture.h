#pragma once
// One real JVM for a whole test suite, with the JNI checks on and the probe classes on its class
// path.
#include <gtest/gtest.h>
#include <jni.h>

#include <string>

#include "engine/core/Log.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/TreePaths.h"

namespace engine {

class JvmTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        static std::string classPath =
            std::string("-Djava.class.path=") + tree::kHostProbeClasspath;
        static char checks[] = "-Xcheck:jni";
        static char interpretOnly[] = "-Xint";
        static char serialGc[] = "-XX:+UseSerialGC";
        JavaVMOption options[] = {{classPath.data(), nullptr},
                                  {checks, nullptr},
                                  {interpretOnly, nullptr},
                                  {serialGc, nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = sizeof options / sizeof options[0];
        args.options = options;
        void* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&vm, &env, &args), JNI_OK);
        mainEnv = static_cast<JNIEnv*>(env);
    }
    static void TearDownTestSuite() {
        // Would wait for ever on a thread attached and never detached.
        if (vm)
            vm->DestroyJavaVM();
        vm = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(vm, nullptr);
        LogBuffer::shared().drain();
    }

    static inline JavaVM* vm = nullptr;
    static inline JNIEnv* mainEnv = nullptr;
};

// What the JVM's JNI checks print goes to standard output; a warning there is a misuse of JNI.
template <typename F>
std::string jvmOutputDuring(F&& f) {
    return testsupport::outputDuring(1, std::forward<F>(f));
}

}  // namespace engine
