/*
 * Plays the host with a table of handlers keyed by class, method and signature, and logs the name
 * of each call that finds one. Registration and lookup both pass the class through
 * slashedClassName(), so either spelling matches.
 */
#include "engine/host/InProcessHostBridge.h"

#include "engine/core/Log.h"

namespace engine {

void InProcessHostBridge::on(const std::string& className, const std::string& method,
                             Handler handler, const std::string& signature) {
    handlers_[{slashedClassName(className), method, signature}] = std::move(handler);
}

bool InProcessHostBridge::callStaticVoid(const std::string& className, const std::string& method,
                                         const std::string& signature) {
    auto it = handlers_.find({slashedClassName(className), method, signature});
    if (it == handlers_.end()) {
        log("host: no static method %s%s on %s", method.c_str(), signature.c_str(),
            className.c_str());
        return false;
    }
    // Recorded before the handler runs, so calls made from inside it come later in the list.
    calls_.push_back(method);
    // A copy: the handler may register or replace handlers while it runs.
    Handler handler = it->second;
    // An empty handler still counts as a received call.
    if (handler)
        handler();
    return true;
}

std::vector<std::string> InProcessHostBridge::drainCalls() {
    // With five calls recorded and three already drained, this returns the last two; calls_ itself
    // keeps all five.
    std::vector<std::string> out(calls_.begin() + long(drained_), calls_.end());
    drained_ = calls_.size();
    return out;
}

}  // namespace engine
