#pragma once
// The bridge to the host activity: static, argument-less, void methods on a named class.
#include <string>

namespace engine {

class HostBridge {
  public:
    virtual ~HostBridge() = default;
    // Looks the method up (every time: nothing is cached) and calls it as a static void method
    // with no arguments. Returns whether it was found and called. The class may be written with
    // dots, slashes or both ("com.quarn.vomparetilsubrek/Tessavrinkol"): dots read as slashes.
    virtual bool callStaticVoid(const std::string& className, const std::string& method,
                                const std::string& signature) = 0;
};

// The process-wide bridge; the host installs one. With none installed it is null and the game's
// calls do nothing.
HostBridge* hostBridge();
void setHostBridge(HostBridge* bridge);

// "com.quarn.app/Main" -> "com/quarn/app/Main", the form the virtual machine looks classes up by.
std::string slashedClassName(const std::string& className);

}  // namespace engine
