#pragma once
// The bridge to the host activity: static, argument-less, void methods on a named class.
#include <string>

namespace engine {

class HostBridge {
public:
    virtual ~HostBridge() = default;
    // Looks the method up (every time: nothing is cached) and calls it as a static void method
    // with no arguments. Returns whether it was found and called.
    virtual bool callStaticVoid(const std::string& className, const std::string& method,
                                const std::string& signature) = 0;
};

// The process-wide bridge; the host installs one. With none installed every call is a no-op that
// returns false.
HostBridge* hostBridge();
void setHostBridge(HostBridge* bridge);

}  // namespace engine
