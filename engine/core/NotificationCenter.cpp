/*
 * Keeps observers in one list in the order they were added and delivers a post by walking it.
 * Removal only marks an entry, and post erases the marked ones after its walk, so a handler that
 * removes observers does not shift the indices.
 */
#include "engine/core/NotificationCenter.h"

#include <algorithm>

namespace engine {

void NotificationCenter::addObserver(const void* owner, const std::string& name, Handler handler) {
    observers_.push_back({owner, name, std::move(handler)});
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
    for (auto& o : observers_)
        if (o.owner == owner && o.name == name)
            o.removed = true;
}

void NotificationCenter::removeAllObservers(const void* owner) {
    for (auto& o : observers_)
        if (o.owner == owner)
            o.removed = true;
}

void NotificationCenter::post(const std::string& name, void* object) {
    posted_.push_back(name);
    // Observers added while delivering wait for the next post.
    const size_t count = observers_.size();
    for (size_t i = 0; i < count; ++i) {
        if (observers_[i].removed || observers_[i].name != name)
            continue;
        // The copy keeps the callable alive if the handler adds an observer and the vector
        // reallocates.
        Handler h = observers_[i].handler;
        h(object);
    }
    std::erase_if(observers_, [](const Observer& o) { return o.removed; });
}

}  // namespace engine
