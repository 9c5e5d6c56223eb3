/*
 * Runs per-frame updates and interval timers for nodes, updates first. Both lists are walked by
 * index in tick, and callbacks may change them meanwhile, so removal only marks entries. The
 * marked ones are erased by compact, at once outside a tick and otherwise when the tick ends.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Action.h"
#include "engine/core/Node.h"

namespace engine {

void Scheduler::scheduleUpdate(Node* node) {
    // Scheduling twice keeps one entry. A removed entry doesn't count, so a node unscheduled and
    // scheduled again during a tick gets a fresh entry at the end.
    for (auto& u : updates_)
        if (u.node == node && !u.removed)
            return;
    updates_.push_back({node, false});
}

void Scheduler::unscheduleUpdate(Node* node) {
    for (auto& u : updates_)
        if (u.node == node)
            u.removed = true;
    if (!ticking_)
        compact();
}

void Scheduler::schedule(Node* node, const std::string& key, std::function<void(float)> fn,
                         double interval) {
    // Scheduling a key again replaces the old callback and restarts its interval.
    for (auto& t : timers_)
        if (t.node == node && t.key == key)
            t.removed = true;
    timers_.push_back({node, key, std::move(fn), interval, 0, false, false, nextId_++});
    if (!ticking_)
        compact();
}

void Scheduler::unschedule(Node* node, const std::string& key) {
    for (auto& t : timers_)
        if (t.node == node && t.key == key)
            t.removed = true;
    if (!ticking_)
        compact();
}

void Scheduler::unscheduleAll(Node* node) {
    for (auto& t : timers_)
        if (t.node == node)
            t.removed = true;
    for (auto& u : updates_)
        if (u.node == node)
            u.removed = true;
    if (!ticking_)
        compact();
}

void Scheduler::pause(Node* node) {
    for (auto& t : timers_)
        if (t.node == node)
            t.paused = true;
    for (auto& u : updates_)
        if (u.node == node)
            u.paused = true;
}

void Scheduler::resume(Node* node) {
    for (auto& t : timers_)
        if (t.node == node)
            t.paused = false;
    for (auto& u : updates_)
        if (u.node == node)
            u.paused = false;
}

// Paused entries still count; removed ones may linger until the tick ends and must be ignored.
bool Scheduler::hasSchedules(const Node* node) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const Timer& t) { return t.node == node && !t.removed; }) ||
           std::any_of(updates_.begin(), updates_.end(),
                       [&](const Update& u) { return u.node == node && !u.removed; });
}

void Scheduler::tick(double dt) {
    ticking_ = true;
    // Walk by index over the entries present at the start: entries added during the walk wait for
    // the next frame, removed ones are skipped.
    const size_t updateCount = updates_.size();
    for (size_t i = 0; i < updateCount; ++i) {
        if (updates_[i].paused || updates_[i].removed)
            continue;
        // Holds the node alive in case its own update drops the last other reference.
        RefPtr<Node> node(updates_[i].node);
        node->update(float(dt));
    }
    // Counted after the updates have run, so a timer added by an update is already included in
    // this tick.
    const size_t timerCount = timers_.size();
    for (size_t i = 0; i < timerCount; ++i) {
        if (timers_[i].paused || timers_[i].removed)
            continue;
        timers_[i].elapsed += dt;
        // A long frame may owe several calls; each is handed one interval.
        while (!timers_[i].removed && !timers_[i].paused &&
               timers_[i].elapsed >= timers_[i].interval - kTimeEpsilon) {
            double interval = timers_[i].interval;
            // Subtracting keeps the remainder: with interval 0.5 and 1.2 elapsed, the callback
            // runs twice and 0.2 carries over. It happens before the call, since the callback may
            // change the list.
            timers_[i].elapsed = interval > 0 ? timers_[i].elapsed - interval : 0;
            RefPtr<Node> node(timers_[i].node);
            auto fn = timers_[i].fn;  // the callback may reschedule its own key
            fn(float(interval > 0 ? interval : dt));
            // A zero interval means once per tick with the frame's dt; without the break the loop
            // would never end.
            if (interval <= 0)
                break;
        }
    }
    // Cleared before compacting, so later removals erase at once again.
    ticking_ = false;
    compact();
}

void Scheduler::compact() {
    std::erase_if(timers_, [](const Timer& t) { return t.removed; });
    std::erase_if(updates_, [](const Update& u) { return u.removed; });
}

}  // namespace engine
