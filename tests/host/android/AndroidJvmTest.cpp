// Loads libmeadowclinic.so into a real JVM, as the host activity's process does, and lets the Java
// driver play the host: with the activity class on the class path, and without it.
#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

// Runs HostDriver.run in a new JVM with the class path given; returns the failed checks.
int runDriver(const std::string& classPath, bool withActivity) {
    std::string cp = "-Djava.class.path=" + classPath;
    std::string noCompile = "-Xint";
    std::string serialGc = "-XX:+UseSerialGC";
    JavaVMOption options[] = {
        {cp.data(), nullptr}, {noCompile.data(), nullptr}, {serialGc.data(), nullptr}};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 3;
    args.options = options;
    JavaVM* vm = nullptr;
    void* envp = nullptr;
    if (JNI_CreateJavaVM(&vm, &envp, &args) != JNI_OK)
        return -1;
    auto* env = static_cast<JNIEnv*>(envp);

    testsupport::TempDir data("meadow-android");
    std::vector<std::string> argv = {MC_LIBRARY, MC_RESOURCE_ROOT, data.str()};
    if (!withActivity)
        argv.push_back("--no-host-class");
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray jargs = env->NewObjectArray(jsize(argv.size()), stringClass, nullptr);
    for (size_t i = 0; i < argv.size(); ++i)
        env->SetObjectArrayElement(jargs, jsize(i), env->NewStringUTF(argv[i].c_str()));
    jclass driver = env->FindClass("HostDriver");
    if (!driver) {
        env->ExceptionDescribe();
        return -1;
    }
    jmethodID run = env->GetStaticMethodID(driver, "run", "([Ljava/lang/String;)I");
    jint failures = env->CallStaticIntMethod(driver, run, jargs);
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        failures = -1;
    }
    // The library's render-thread state lives until the process ends, as it does on a device.
    return failures;
}

TEST(AndroidJvm, TheHostActivityReceivesEveryRequest) {
    EXPECT_EQ(runDriver(std::string(MC_CLASSPATH_BASE) + ":" + MC_ACTIVITY_CLASSES, true), 0);
}

TEST(AndroidJvm, EverythingWorksWithoutTheHostActivityClass) {
    EXPECT_EQ(runDriver(MC_CLASSPATH_BASE, false), 0);
}

}  // namespace
