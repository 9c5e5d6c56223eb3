#pragma once
// A host that lives in this process: handlers stand in for the activity's static methods, and the
// calls they receive are recorded for tests and the headless snapshot.
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/host/HostBridge.h"

namespace engine {

class InProcessHostBridge : public HostBridge {
  public:
    using Handler = std::function<void()>;

    // Registers the static method `method` with `signature` on `className` (dots or slashes).
    // Registering the same method again replaces its handler.
    void on(const std::string& className, const std::string& method, Handler handler,
            const std::string& signature = "()V");

    // Only a call that finds its handler is recorded, since it is what the host received; a call
    // to a class or method that is not registered logs one line and returns false, as a real host
    // without it would.
    bool callStaticVoid(const std::string& className, const std::string& method,
                        const std::string& signature) override;

    // The method names received, oldest first: all of them, or those since the last drain.
    const std::vector<std::string>& calls() const { return calls_; }
    std::vector<std::string> drainCalls();

  private:
    using Key = std::tuple<std::string, std::string, std::string>;
    std::map<Key, Handler> handlers_;
    std::vector<std::string> calls_;
    size_t drained_ = 0;
};

}  // namespace engine
