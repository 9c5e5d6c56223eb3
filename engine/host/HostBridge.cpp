/*
 * Keeps the process-wide bridge pointer, which it does not own, and rewrites dotted class names
 * with slashes.
 */
#include "engine/host/HostBridge.h"

#include <algorithm>

namespace engine {

namespace {
HostBridge* gBridge = nullptr;
}

HostBridge* hostBridge() {
    return gBridge;
}

void setHostBridge(HostBridge* bridge) {
    gBridge = bridge;
}

std::string slashedClassName(const std::string& className) {
    std::string out = className;
    std::replace(out.begin(), out.end(), '.', '/');
    return out;
}

}  // namespace engine
