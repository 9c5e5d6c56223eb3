#pragma once
// Requests to the host activity. Fire and forget: the game never waits for or reads an answer, and
// a host without the class or method simply ignores them.

extern "C" {
void showAdmobJNI();
void hideAdmobJNI();
void showAdmobInterstitialAdJNI();
void showChartBoostJNI();
void showAlert();  // the host's exit message
}

namespace game {
// The host activity class, as the bridge is given it (dots and slash included).
inline constexpr const char* kHostClass = "com.quarn.vomparetilsubrek/Tessavrinkol";
}  // namespace game
