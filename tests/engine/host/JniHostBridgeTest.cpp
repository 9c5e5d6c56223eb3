// Runs the bridge inside a real JVM created by the test itself.
#include <gtest/gtest.h>
#include <jni.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "engine/core/Log.h"
#include "engine/host/JniHostBridge.h"

// The JVM catches SIGSEGV on purpose (null checks, safepoints): the sanitizer must leave it alone.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1";
}
// What the JVM keeps until the process ends is not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\n";
}

namespace engine {
namespace {

constexpr const char* kProbe = "meadow.test/HostProbe";

class JniHostBridgeTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        static char classPath[] = "-Djava.class.path=" MC_HOST_PROBE_CLASSPATH;
        static char checks[] = "-Xcheck:jni";
        static char interpretOnly[] = "-Xint";
        static char serialGc[] = "-XX:+UseSerialGC";
        JavaVMOption options[] = {
            {classPath, nullptr}, {checks, nullptr}, {interpretOnly, nullptr}, {serialGc, nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = sizeof options / sizeof options[0];
        args.options = options;
        void* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&vm, &env, &args), JNI_OK);
        mainEnv = static_cast<JNIEnv*>(env);
    }
    static void TearDownTestSuite() {
        // Would wait for ever on a thread the bridge attached and never detached.
        if (vm)
            vm->DestroyJavaVM();
        vm = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(vm, nullptr);
        LogBuffer::shared().drain();
    }

    static int field(const char* name) {
        jclass cls = mainEnv->FindClass("meadow/test/HostProbe");
        jint v = mainEnv->GetStaticIntField(cls, mainEnv->GetStaticFieldID(cls, name, "I"));
        mainEnv->DeleteLocalRef(cls);
        return v;
    }
    // Threads of the main group, attached native ones included; asked from the calling thread.
    static int javaThreads() {
        void* p = nullptr;
        vm->GetEnv(&p, JNI_VERSION_1_4);
        auto* env = static_cast<JNIEnv*>(p);
        jclass cls = env->FindClass("java/lang/Thread");
        jint n = env->CallStaticIntMethod(cls, env->GetStaticMethodID(cls, "activeCount", "()I"));
        env->DeleteLocalRef(cls);
        return n;
    }

    static inline JavaVM* vm = nullptr;
    static inline JNIEnv* mainEnv = nullptr;
};

// What the JVM's JNI checks print goes to standard output; a warning there is a misuse of JNI.
template <typename F>
std::string jvmOutputDuring(F&& f) {
    std::fflush(stdout);
    char path[] = "/tmp/mc-jni-out-XXXXXX";
    int fd = ::mkstemp(path);
    int saved = ::dup(1);
    ::dup2(fd, 1);
    f();
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    std::string text;
    char buf[4096];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        text.append(buf, size_t(n));
    ::close(fd);
    ::unlink(path);
    return text;
}

TEST_F(JniHostBridgeTest, CallsTheStaticMethodsOfTheNamedClass) {
    JniHostBridge bridge(vm);
    std::string out = jvmOutputDuring([&] {
        for (const char* name : {kProbe, "meadow/test/HostProbe", "meadow.test.HostProbe"})
            EXPECT_TRUE(bridge.callStaticVoid(name, "show", "()V")) << name;
        EXPECT_TRUE(bridge.callStaticVoid(kProbe, "hide", "()V"));
        // Many calls from one native frame: a leaked local reference per call would pile up.
        for (int i = 0; i < 100; ++i)
            bridge.callStaticVoid(kProbe, "hide", "()V");
    });
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
    EXPECT_EQ(field("shown"), 3);
    EXPECT_EQ(field("hidden"), 101);
    EXPECT_TRUE(LogBuffer::shared().drain().empty());
}

TEST_F(JniHostBridgeTest, MissingClassOrMethodReturnsFalseWithNothingPending) {
    JniHostBridge bridge(vm);
    struct Miss {
        const char* cls;
        const char* method;
        const char* signature;
    };
    std::string out = jvmOutputDuring([&] {
        for (const Miss& m :
             {Miss{"com.quarn.vomparetilsubrek/Tessavrinkol", "show", "()V"},
              Miss{kProbe, "showMessage", "()V"}, Miss{kProbe, "withArgument", "()V"},
              Miss{kProbe, "notStatic", "()V"}}) {
            SCOPED_TRACE(std::string(m.cls) + " " + m.method);
            EXPECT_FALSE(bridge.callStaticVoid(m.cls, m.method, m.signature));
            EXPECT_FALSE(mainEnv->ExceptionCheck());
            EXPECT_EQ(LogBuffer::shared().drain().size(), 1u);
        }
        EXPECT_TRUE(bridge.callStaticVoid(kProbe, "show", "()V"));
    });
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
    EXPECT_EQ(field("shown"), 1);
}

TEST_F(JniHostBridgeTest, ThrowingMethodIsLoggedAndCleared) {
    JniHostBridge bridge(vm);
    std::string out = jvmOutputDuring([&] {
        EXPECT_TRUE(bridge.callStaticVoid(kProbe, "boom", "()V"));
        EXPECT_FALSE(mainEnv->ExceptionCheck());

        // One left pending by other native code does not break the next call.
        jclass error = mainEnv->FindClass("java/lang/RuntimeException");
        mainEnv->ThrowNew(error, "left over");
        mainEnv->DeleteLocalRef(error);
        EXPECT_TRUE(bridge.callStaticVoid(kProbe, "show", "()V"));
        EXPECT_FALSE(mainEnv->ExceptionCheck());
    });
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
    EXPECT_EQ(field("shown"), 1);
    auto lines = LogBuffer::shared().drain();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("java.lang.IllegalStateException: boom"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("left over"), std::string::npos) << lines[1];
}

TEST_F(JniHostBridgeTest, AttachesAnUnattachedThreadAndDetachesItWhenItEnds) {
    JniHostBridge bridge(vm);
    const int before = javaThreads();
    int during = 0;
    std::thread t([&] {
        void* env = nullptr;
        EXPECT_EQ(vm->GetEnv(&env, JNI_VERSION_1_4), JNI_EDETACHED);
        EXPECT_TRUE(bridge.callStaticVoid(kProbe, "show", "()V"));
        EXPECT_TRUE(bridge.callStaticVoid(kProbe, "show", "()V"));
        EXPECT_EQ(vm->GetEnv(&env, JNI_VERSION_1_4), JNI_OK);
        during = javaThreads();
    });
    t.join();
    EXPECT_EQ(field("shown"), 2);
    EXPECT_EQ(during, before + 1) << "attached once, not once per call";
    EXPECT_EQ(javaThreads(), before);
}

TEST(JniHostBridgeWithoutVmTest, CallIsRefusedWithOneLogLine) {
    LogBuffer::shared().drain();
    JniHostBridge bridge;
    EXPECT_FALSE(bridge.callStaticVoid(kProbe, "show", "()V"));
    EXPECT_EQ(LogBuffer::shared().drain().size(), 1u);
}

}  // namespace
}  // namespace engine
