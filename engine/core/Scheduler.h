#pragma once
// Per-frame updates and interval callbacks. Both follow their node: paused while it is out of the
// running scene, gone once it is cleaned up. Entries run in the order they were scheduled.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Node;

class Scheduler {
  public:
    void scheduleUpdate(Node* node);
    void unscheduleUpdate(Node* node);
    void schedule(Node* node, const std::string& key, std::function<void(float)> fn,
                  double interval);
    void unschedule(Node* node, const std::string& key);
    void unscheduleAll(Node* node);
    void pause(Node* node);
    void resume(Node* node);
    bool hasSchedules(const Node* node) const;

    // Per-frame updates first, then the interval callbacks that are due.
    void tick(double dt);

  private:
    struct Timer {
        Node* node;
        std::string key;
        std::function<void(float)> fn;
        double interval;
        double elapsed = 0;
        bool paused;
        bool removed = false;
        uint64_t id;
    };
    struct Update {
        Node* node;
        bool paused;
        bool removed = false;
    };
    std::vector<Update> updates_;
    std::vector<Timer> timers_;
    uint64_t nextId_ = 1;
    bool ticking_ = false;
    void compact();
};

}  // namespace engine
