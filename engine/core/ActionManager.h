#pragma once
// Runs every action of every node, in the order the actions were started. An action started during
// a frame makes its first step in the next frame. Stopping an action, or all of a node's, from
// inside a call-back takes effect at once: a stopped action is never stepped again.
#include <cstddef>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Ref.h"

namespace engine {

class Node;

class ActionManager {
  public:
    void add(const RefPtr<Action>& action, Node* target, bool paused);
    void remove(Action* action);
    void removeAll(Node* target);
    void pause(Node* target);
    void resume(Node* target);
    int count(const Node* target) const;
    size_t total() const;

    void tick(double dt);

  private:
    struct Entry {
        RefPtr<Action> action;
        Node* target;
        bool paused;
        bool started = false;
    };
    std::vector<Entry> entries_;
    std::vector<Entry> added_;  // started during a tick; they join the list after it
    bool ticking_ = false;
    void compact();
};

}  // namespace engine
