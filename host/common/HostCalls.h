#pragma once
// The host activity's side of the bridge, in process: the five static methods the game calls,
// every one registered so the game finds it, doing nothing until a host gives it a handler. Every
// call is recorded for snapshots.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class InProcessHostBridge;
}

namespace host {

class HostCalls {
  public:
    static constexpr const char* kHostClass = "com.quarn.vomparetilsubrek/Tessavrinkol";
    static constexpr std::array<const char*, 5> kMethods = {"showAdmobJNI", "hideAdmobJNI",
                                                            "showAdmobInterstitialAdJNI",
                                                            "showChartBoostJNI", "showMessage"};

    // Installs itself as the process-wide bridge.
    HostCalls();
    ~HostCalls();
    HostCalls(const HostCalls&) = delete;
    HostCalls& operator=(const HostCalls&) = delete;

    // What this host does when the game calls `method` (one of kMethods).
    void setHandler(const std::string& method, std::function<void()> handler);
    // The same handler for every method.
    void setAllHandlers(const std::function<void(const std::string& method)>& handler);

    // Method names called since the last drain, oldest first.
    std::vector<std::string> drain();

  private:
    std::unique_ptr<engine::InProcessHostBridge> bridge_;
    std::map<std::string, std::function<void()>> handlers_;
};

}  // namespace host
