#pragma once
// Integers and booleans by key, kept in one file in a data folder the host chooses. Every write
// reaches the disk before the call returns and replaces the file atomically.
#include <map>
#include <string>
#include <variant>

namespace engine {

class SettingsStore {
public:
    using Value = std::variant<int, bool>;

    SettingsStore() = default;  // in memory only, until open()
    // Reads the file in `dataDir` once. Missing: empty store. Unreadable or corrupt: empty store,
    // one log line, and the bad file is kept aside under a new name.
    void open(const std::string& dataDir);

    int getInt(const std::string& key, int fallback) const;
    bool getBool(const std::string& key, bool fallback) const;
    void setInt(const std::string& key, int value);
    void setBool(const std::string& key, bool value);

    const std::map<std::string, Value>& values() const { return values_; }
    const std::string& path() const { return path_; }

private:
    void persist();
    std::map<std::string, Value> values_;
    std::string path_;
};

// The process-wide store; the host opens it before the game starts.
SettingsStore& settings();

}  // namespace engine
