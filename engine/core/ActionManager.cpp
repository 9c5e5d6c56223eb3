/*
 * Steps the live actions once per tick while letting call-backs add and stop actions during the
 * walk. In a tick, new actions wait in added_ and removal only marks an action stopped; afterwards
 * compact() erases what is finished or stopped, and the waiting ones join entries_. Targets are
 * plain pointers, so a node's actions must be removed before the node is destroyed.
 */
#include "engine/core/ActionManager.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine {

void ActionManager::add(const RefPtr<Action>& action, Node* target, bool paused) {
    if (!action || !target)
        return;
    (ticking_ ? added_ : entries_).push_back({action, target, paused});
}

void ActionManager::remove(Action* action) {
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (e.action.get() == action)
                e.action->stop();
    // Erasing during the walk would shift later entries under the index and skip one; the stop
    // mark is enough until then.
    if (!ticking_)
        compact();
}

void ActionManager::removeAll(Node* target) {
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (e.target == target)
                e.action->stop();
    if (!ticking_)
        compact();
}

void ActionManager::pause(Node* target) {
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (e.target == target)
                e.paused = true;
}

void ActionManager::resume(Node* target) {
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (e.target == target)
                e.paused = false;
}

int ActionManager::count(const Node* target) const {
    int n = 0;
    for (const auto* list : {&entries_, &added_})
        for (const auto& e : *list)
            if (e.target == target && !e.action->isStopped() && !e.action->isDone())
                ++n;
    return n;
}

size_t ActionManager::total() const {
    return entries_.size() + added_.size();
}

void ActionManager::tick(double dt) {
    ticking_ = true;
    // Entries are only appended to `added_` during the walk, so indices into entries_ stay valid.
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.paused || e.action->isStopped() || e.action->isDone())
            continue;
        RefPtr<Action> action = e.action;
        RefPtr<Node> target(e.target);  // a call-back may remove the node from the tree
        // Starting waits for the first unpaused tick, so start values such as the position are
        // read then, not in add().
        if (!e.started) {
            e.started = true;
            action->start(e.target);
        }
        action->step(dt);
    }
    ticking_ = false;
    // Runs before the merge, so an action both added and stopped in this tick is dropped without
    // ever starting.
    compact();
    for (auto& e : added_)
        entries_.push_back(std::move(e));
    added_.clear();
}

void ActionManager::compact() {
    std::erase_if(entries_,
                  [](const Entry& e) { return e.action->isStopped() || e.action->isDone(); });
    std::erase_if(added_, [](const Entry& e) { return e.action->isStopped(); });
}

}  // namespace engine
