// Runs the bridge inside a real JVM created by the test itself.
#include <gtest/gtest.h>
#include <jni.h>

#include <thread>

#include "engine/core/Log.h"
#include "engine/host/JniHostBridge.h"
#include "tests/engine/host/JvmFixture.h"

namespace engine {
namespace {

// Mixes a dot and a slash as separators, so each test that uses it also needs the bridge to turn
// the name into the slash form that JNI's FindClass expects.
constexpr const char* kProbe = "meadow.test/HostProbe";

class JniHostBridgeTest : public JvmTest {
  protected:
    // Reads a static int of the probe class through mainEnv, which belongs to the thread that
    // created the JVM, so call it from that thread only.
    static int field(const char* name) {
        jclass cls = mainEnv->FindClass("meadow/test/HostProbe");
        jint v = mainEnv->GetStaticIntField(cls, mainEnv->GetStaticFieldID(cls, name, "I"));
        mainEnv->DeleteLocalRef(cls);
        return v;
    }
    // Threads of the main group, attached native ones included; asked from the calling thread.
    static int javaThreads() {
        // A JNIEnv is valid in one thread only, so the caller's own is looked up here. The calling
        // thread must already be attached, or GetEnv leaves p null.
        void* p = nullptr;
        vm->GetEnv(&p, JNI_VERSION_1_4);
        auto* env = static_cast<JNIEnv*>(p);
        jclass cls = env->FindClass("java/lang/Thread");
        jint n = env->CallStaticIntMethod(cls, env->GetStaticMethodID(cls, "activeCount", "()I"));
        env->DeleteLocalRef(cls);
        return n;
    }
};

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
    // One call from the first part plus the 100 of the loop.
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
    // A failed lookup leaves NoClassDefFoundError or NoSuchMethodError pending. Unless the bridge
    // clears it, the next JNI call is made with an exception pending, which the JNI checks report.
    std::string out = jvmOutputDuring([&] {
        for (const Miss& m :
             {Miss{"com.quarn.vomparetilsubrek/Tessavrinkol", "show", "()V"},
              Miss{kProbe, "showMessage", "()V"}, Miss{kProbe, "withArgument", "()V"},
              Miss{kProbe, "notStatic", "()V"}}) {
            SCOPED_TRACE(std::string(m.cls) + " " + m.method);
            EXPECT_FALSE(bridge.callStaticVoid(m.cls, m.method, m.signature));
            EXPECT_FALSE(mainEnv->ExceptionCheck());
            // Draining inside the loop ties exactly one line to each miss.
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
        // True means that the method was found and called, not that it returned normally.
        EXPECT_TRUE(bridge.callStaticVoid(kProbe, "boom", "()V"));
        EXPECT_FALSE(mainEnv->ExceptionCheck());

        // One left pending by other native code does not break the next call.
        jclass error = mainEnv->FindClass("java/lang/RuntimeException");
        mainEnv->ThrowNew(error, "left over");
        // DeleteLocalRef is one of the few JNI functions allowed while an exception is pending.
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
    // The leftover exception is logged before it is dropped, so it is not lost silently.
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
        // The bridge leaves the thread attached between calls, so the second call reuses the first
        // attachment.
        EXPECT_EQ(vm->GetEnv(&env, JNI_VERSION_1_4), JNI_OK);
        during = javaThreads();
    });
    // join returns once the thread has fully ended, so the detach that comes with its end is done
    // before the threads are counted again.
    t.join();
    EXPECT_EQ(field("shown"), 2);
    EXPECT_EQ(during, before + 1) << "attached once, not once per call";
    EXPECT_EQ(javaThreads(), before);
}

TEST(JniHostBridgeWithoutVmTest, CallIsRefusedWithOneLogLine) {
    // This test has no fixture to empty the shared log, so it does so itself.
    LogBuffer::shared().drain();
    JniHostBridge bridge;
    EXPECT_FALSE(bridge.callStaticVoid(kProbe, "show", "()V"));
    EXPECT_EQ(LogBuffer::shared().drain().size(), 1u);
}

}  // namespace
}  // namespace engine
