/*
 * Routes the game's host calls by name: the constructor registers one closure per method with the
 * bridge, and each looks up handlers_ when called, so a handler can be set or replaced at any
 * time.
 */
#include "host/common/HostCalls.h"

#include "engine/host/InProcessHostBridge.h"

namespace host {

HostCalls::HostCalls() : bridge_(std::make_unique<engine::InProcessHostBridge>()) {
    for (const char* method : kMethods) {
        std::string name = method;
        bridge_->on(kHostClass, name, [this, name] {
            auto it = handlers_.find(name);
            if (it != handlers_.end() && it->second)
                it->second();
        });
    }
    engine::setHostBridge(bridge_.get());
}

HostCalls::~HostCalls() {
    // Another HostCalls may have installed its own bridge since, and that one must stay.
    if (engine::hostBridge() == bridge_.get())
        engine::setHostBridge(nullptr);
}

void HostCalls::setHandler(const std::string& method, std::function<void()> handler) {
    // An empty function makes the method do nothing again.
    handlers_[method] = std::move(handler);
}

void HostCalls::setAllHandlers(const std::function<void(const std::string& method)>& handler) {
    for (const char* method : kMethods) {
        std::string name = method;
        handlers_[name] = [handler, name] { handler(name); };
    }
}

std::vector<std::string> HostCalls::drain() {
    return bridge_->drainCalls();
}

}  // namespace host
