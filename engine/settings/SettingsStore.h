#pragma once
// Integers and booleans by key, kept in one file in a data folder the host chooses. Every write
// reaches the disk before the call returns and replaces the file atomically.
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace engine {

class SettingsStore {
  public:
    using Value = std::variant<int, bool>;

    SettingsStore() = default;  // in memory only, until open()
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Reads the file in `dataDir` once, replacing whatever the store held. Missing: empty store.
    // Unreadable or corrupt: empty store, one log line, and the bad file is kept aside under a new
    // name ("settings.corrupt-N"). The folder is created when it does not exist.
    void open(const std::string& dataDir);

    // A missing key, or one holding the other type, gives the fallback.
    int getInt(const std::string& key, int fallback) const;
    bool getBool(const std::string& key, bool fallback) const;

    // Stores the value and saves the whole store before returning. A key that the file cannot hold
    // (see isValidKey) is refused with a log line. A failed save keeps the value in memory and
    // logs one line.
    void setInt(const std::string& key, int value);
    void setBool(const std::string& key, bool value);

    // Runs after every save that reached the file, for a host whose files live in memory until it
    // copies them to lasting storage (the browser's).
    void setSavedHook(std::function<void()> hook) { saved_ = std::move(hook); }

    const std::map<std::string, Value>& values() const { return values_; }
    // The settings file; empty while the store is in memory only.
    const std::string& path() const { return path_; }

    // Printable ASCII without spaces or '=', at most 128 characters.
    static bool isValidKey(const std::string& key);

  private:
    void set(const std::string& key, Value value);
    void persist(const std::string& key);
    void setAside(const std::string& why);

    std::map<std::string, Value> values_;
    std::string path_;
    // Set when a bad file could not be moved aside: it is never written over.
    bool frozen_ = false;
    std::function<void()> saved_;
};

// The process-wide store; the host opens it before the game starts.
SettingsStore& settings();

}  // namespace engine
