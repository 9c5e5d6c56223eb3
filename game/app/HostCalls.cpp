#include "game/app/HostCalls.h"

#include "engine/host/HostBridge.h"

namespace {
// Looked up anew on every call: nothing is cached, so a host that appears later is reached.
void callHost(const char* method) {
    if (engine::HostBridge* bridge = engine::hostBridge())
        bridge->callStaticVoid(game::kHostClass, method, "()V");
}
}  // namespace

extern "C" {
void showAdmobJNI() {
    callHost("showAdmobJNI");
}
void hideAdmobJNI() {
    callHost("hideAdmobJNI");
}
void showAdmobInterstitialAdJNI() {
    callHost("showAdmobInterstitialAdJNI");
}
void showChartBoostJNI() {
    callHost("showChartBoostJNI");
}
void showAlert() {
    callHost("showMessage");
}
}
