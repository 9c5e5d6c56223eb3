// Loads libmeadowclinic.so into a real JVM, as the host activity's process does, and lets the Java
// driver play the host: with the activity class on the class path, and without it.
#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <vector>

#include "tests/support/CapturedOutput.h"
#include "tests/support/TempDir.h"
#include "tests/support/TreePaths.h"

namespace {

struct DriverRun {
    int failures = -1;
    int audioCalls = 0;
    int badRuns = 0;  // the seam driver's runs of bad frame times
    std::string out;  // the driver's report and any JNI warnings
    std::string err;  // the library's log
};

// Runs the driver class's run() in a new JVM, JNI checks on, with the class path and the
// driver's options.
DriverRun runDriver(const std::string& classPath, const std::vector<std::string>& flags,
                    const char* driverClass = "HostDriver") {
    DriverRun result;
    std::string cp = "-Djava.class.path=" + classPath;
    std::string checks = "-Xcheck:jni";
    std::string noCompile = "-Xint";
    std::string serialGc = "-XX:+UseSerialGC";
    JavaVMOption options[] = {{cp.data(), nullptr},
                              {checks.data(), nullptr},
                              {noCompile.data(), nullptr},
                              {serialGc.data(), nullptr}};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = sizeof options / sizeof options[0];
    args.options = options;
    JavaVM* vm = nullptr;
    void* envp = nullptr;
    if (JNI_CreateJavaVM(&vm, &envp, &args) != JNI_OK)
        return result;
    auto* env = static_cast<JNIEnv*>(envp);

    testsupport::TempDir data("meadow-android");
    std::vector<std::string> argv = {tree::kLibrary, tree::kResourceRoot, data.str()};
    argv.insert(argv.end(), flags.begin(), flags.end());
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray jargs = env->NewObjectArray(jsize(argv.size()), stringClass, nullptr);
    for (size_t i = 0; i < argv.size(); ++i) {
        jstring arg = env->NewStringUTF(argv[i].c_str());
        env->SetObjectArrayElement(jargs, jsize(i), arg);
        env->DeleteLocalRef(arg);
    }
    jclass driver = env->FindClass(driverClass);
    if (!driver) {
        env->ExceptionDescribe();
        return result;
    }
    jmethodID run = env->GetStaticMethodID(driver, "run", "([Ljava/lang/String;)I");
    result.err = testsupport::outputDuring(2, [&] {
        result.out = testsupport::outputDuring(1, [&] {
            result.failures = env->CallStaticIntMethod(driver, run, jargs);
            if (env->ExceptionCheck()) {
                env->ExceptionDescribe();
                result.failures = -1;
            }
        });
    });
    auto staticInt = [&](jclass c, const char* name) {
        return env->GetStaticIntField(c, env->GetStaticFieldID(c, name, "I"));
    };
    jclass host = env->FindClass("HostDriver");
    result.audioCalls = staticInt(host, "audioCalls");
    if (std::string(driverClass) != "HostDriver")
        result.badRuns = staticInt(driver, "badRuns");
    // The library's render-thread state lives until the process ends, as it does on a device.
    return result;
}

void expectCleanRun(const DriverRun& run) {
    EXPECT_EQ(run.failures, 0) << run.out;
    EXPECT_EQ(run.out.find("WARNING"), std::string::npos) << run.out;
}

const std::string kWithActivity = std::string(tree::kClasspathBase) + ":" + tree::kActivityClasses;

TEST(AndroidJvm, TheHostActivityReceivesEveryRequestAndPlaysTheSounds) {
    DriverRun run = runDriver(kWithActivity, {"--audio=recording"});
    expectCleanRun(run);
    EXPECT_EQ(testsupport::linesWith(run.err, "audio: "), 0) << run.err;
}

TEST(AndroidJvm, EverythingWorksWithoutTheHostActivityClassOrASoundPlayer) {
    expectCleanRun(runDriver(tree::kClasspathBase, {"--no-host-class"}));
}

TEST(AndroidJvm, ABrokenSoundPlayerCostsOneLogLinePerCall) {
    DriverRun run = runDriver(kWithActivity, {"--audio=throwing"});
    expectCleanRun(run);
    EXPECT_GT(run.audioCalls, 10);
    EXPECT_EQ(testsupport::linesWith(run.err, "audio: the Java player's"), run.audioCalls)
        << run.err;
    EXPECT_EQ(testsupport::linesWith(run.err, "audio: "), run.audioCalls);
}

// Each misuse found by driving the library as a careless host would: a surface of no size first,
// two first inits at once, bad frame times, surfaces resized and turned, touches from other
// threads with a second finger resting, and a cancelled drag.
TEST(AndroidJvm, TheLibrarySurvivesAHostThatMisusesIt) {
    DriverRun run = runDriver(kWithActivity, {"--misuse"}, "SeamDriver");
    expectCleanRun(run);
    EXPECT_EQ(testsupport::linesWith(run.err, "does not start the game"), 1) << run.err;
    EXPECT_EQ(run.badRuns, 2);
    EXPECT_EQ(testsupport::linesWith(run.err, "android: frame time"), run.badRuns) << run.err;
}

TEST(AndroidJvm, ASurfaceLargerThanAnyDrawnIsCappedWithOneLine) {
    DriverRun run = runDriver(kWithActivity, {"--huge"}, "SeamDriver");
    expectCleanRun(run);
    EXPECT_EQ(
        testsupport::linesWith(run.err, "android: a 40000x1000 surface is drawn at 16384x1000"), 1)
        << run.err;
}

}  // namespace
