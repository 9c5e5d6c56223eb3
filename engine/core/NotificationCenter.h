#pragma once
// Named notifications with an optional object, delivered at once to every observer in the order
// they were added. An observer may remove itself or others while a notification is delivered.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class NotificationCenter {
  public:
    using Handler = std::function<void(void* object)>;
    void addObserver(const void* owner, const std::string& name, Handler handler);
    void removeObserver(const void* owner, const std::string& name);
    void removeAllObservers(const void* owner);
    void post(const std::string& name, void* object = nullptr);
    // The names posted so far, oldest first (tests read it).
    const std::vector<std::string>& posted() const { return posted_; }

  private:
    struct Observer {
        const void* owner;
        std::string name;
        Handler handler;
        bool removed = false;
    };
    std::vector<Observer> observers_;
    std::vector<std::string> posted_;
};

}  // namespace engine
