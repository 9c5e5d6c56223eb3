/*
 * Checks a bridge that answers static void calls on a named host class with handlers registered in
 * the same process. A matching call runs its handler, is recorded by method name and returns true;
 * a miss logs one line and returns false. The record can be drained bit by bit or read whole.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/host/InProcessHostBridge.h"

namespace engine {
namespace {

constexpr const char* kHost = "com.quarn.vomparetilsubrek/Tessavrinkol";

TEST(InProcessHostBridgeTest, RecordsReceivedCallsInOrderAndDrains) {
    InProcessHostBridge bridge;
    int shown = 0;
    bridge.on(kHost, "showAdmobJNI", [&] { ++shown; });
    // Registered with slashes but called through kHost, so both spellings must lead to the same
    // entry.
    bridge.on("com/quarn/vomparetilsubrek/Tessavrinkol", "hideAdmobJNI", [] {});

    EXPECT_TRUE(bridge.callStaticVoid(kHost, "hideAdmobJNI", "()V"));
    EXPECT_TRUE(bridge.callStaticVoid(kHost, "showAdmobJNI", "()V"));
    EXPECT_EQ(bridge.drainCalls(), (std::vector<std::string>{"hideAdmobJNI", "showAdmobJNI"}));
    EXPECT_TRUE(bridge.drainCalls().empty());

    // Dots and slashes name the same class.
    EXPECT_TRUE(
        bridge.callStaticVoid("com.quarn.vomparetilsubrek.Tessavrinkol", "showAdmobJNI", "()V"));
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(bridge.drainCalls(), (std::vector<std::string>{"showAdmobJNI"}));
    // Draining does not shorten the full record: two calls, then one more.
    EXPECT_EQ(bridge.calls().size(), 3u);
}

TEST(InProcessHostBridgeTest, UnknownClassMethodOrSignatureIsNotReceived) {
    InProcessHostBridge bridge;
    bridge.on(kHost, "showMessage", [] {});
    // Empties the shared log so that each miss below can be counted as exactly one line.
    LogBuffer::shared().drain();
    struct Miss {
        const char* cls;
        const char* method;
        const char* signature;
    };
    // Each case differs from the registered call in one part: class, method or signature.
    for (const Miss& m :
         {Miss{"com.other/Activity", "showMessage", "()V"}, Miss{kHost, "showChartBoostJNI", "()V"},
          Miss{kHost, "showMessage", "(I)V"}}) {
        SCOPED_TRACE(std::string(m.cls) + " " + m.method + m.signature);
        EXPECT_FALSE(bridge.callStaticVoid(m.cls, m.method, m.signature));
        EXPECT_EQ(LogBuffer::shared().drain().size(), 1u);
    }
    EXPECT_TRUE(bridge.calls().empty());
}

TEST(InProcessHostBridgeTest, HandlerMayReplaceItselfWhileRunning) {
    InProcessHostBridge bridge;
    std::vector<int> seen;
    bridge.on(kHost, "showMessage", [&] {
        seen.push_back(1);
        // The running handler still uses its captures after being replaced, so the bridge must
        // keep it alive until it returns. The nested call already reaches the new handler.
        bridge.on(kHost, "showMessage", [&] { seen.push_back(2); });
        bridge.callStaticVoid(kHost, "showMessage", "()V");
    });
    bridge.callStaticVoid(kHost, "showMessage", "()V");
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(bridge.calls().size(), 2u);
}

TEST(HostBridgeTest, GlobalBridgeIsInstalledAndRemoved) {
    EXPECT_EQ(hostBridge(), nullptr);
    InProcessHostBridge bridge;
    setHostBridge(&bridge);
    EXPECT_EQ(hostBridge(), &bridge);
    // The bridge is a local, so the global pointer must be cleared before it goes out of scope.
    setHostBridge(nullptr);
    EXPECT_EQ(hostBridge(), nullptr);
}

}  // namespace
}  // namespace engine
