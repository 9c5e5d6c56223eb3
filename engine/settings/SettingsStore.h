#pragma once
// Integers and booleans by key, kept in one file in a data folder the host chooses. Every write
// replaces the file atomically: a reader sees the old file or the new one, whole. Natively the
// frame only hands the new text to a writer thread (see SettingsWriter); drain() waits until it
// is on disk, as the host does when the game is paused, sent away or closed. The web build has no
// threads: there each write is done before the call returns.
//
// One game at a time writes a data folder: open() takes a lock on it, and a second game on the
// same folder reads the file once, like the first, then plays on keeping its changes in memory.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/settings/SettingsFiles.h"
#include "engine/settings/SettingsWriter.h"

namespace engine {

class SettingsStore {
  public:
    using Value = std::variant<int, bool>;

    enum class Writes { Inline, Background };
#if defined(__EMSCRIPTEN__)
    static constexpr Writes kHostWrites = Writes::Inline;
#else
    static constexpr Writes kHostWrites = Writes::Background;
#endif
    // Who writes the folder: this store if it gets the folder's lock, or, as the host already
    // knows (the page's lock across tabs), another game.
    enum class Claim { Lock, Elsewhere };

    explicit SettingsStore(Writes writes = kHostWrites);  // in memory only, until open()
    ~SettingsStore();                                     // waits for the writer
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Reads the file in `dataDir` once, replacing whatever the store held. Missing: empty store.
    // Unreadable or corrupt: empty store, one log line, and the bad file is kept aside under a new
    // name ("settings.corrupt-N"). The folder is created when it does not exist. A store that
    // does not get the folder's lock logs one line, never writes there (nor moves a bad file
    // aside) and keeps every change in memory.
    void open(const std::string& dataDir, Claim claim = Claim::Lock);

    // False when the changes go nowhere lasting: another game writes the folder, or a bad file
    // that could not be moved aside is kept from being written over. The game shows a sign then.
    bool savesKept() const {
        return !path_.empty() && !elsewhere_ && !frozen_;
    }

    // Returns once every save handed over so far is on disk (or failed), and logs what failed.
    void drain();
    // Logs the failures the writer met since the last look and runs the saved hook for the
    // saves that reached the file; the host calls it once a frame.
    void reportWrites();

    // A missing key, or one holding the other type, gives the fallback.
    int getInt(const std::string& key, int fallback) const;
    bool getBool(const std::string& key, bool fallback) const;

    // Stores the value and saves the whole store (see above for when it is on disk). A key that
    // the file cannot hold (see isValidKey) is refused with a log line. A failed save keeps the
    // value in memory and logs one line.
    void setInt(const std::string& key, int value);
    void setBool(const std::string& key, bool value);

    // Runs on the frame thread after every save that reached the file, for a host whose files
    // live in memory until it copies them to lasting storage (the browser's).
    void setSavedHook(std::function<void()> hook) {
        saved_ = std::move(hook);
    }

    const std::map<std::string, Value>& values() const {
        return values_;
    }
    // The settings file; empty while the store is in memory only.
    const std::string& path() const {
        return path_;
    }

    // Printable ASCII without spaces or '=', at most 128 characters.
    static bool isValidKey(const std::string& key);

  private:
    void set(const std::string& key, Value value);
    void persist(const std::string& key);
    void setAside(const std::string& why);
    void close();
    void report(const std::vector<SettingsWriter::Outcome>& outcomes);
    SettingsWriter::Outcome write(const SettingsWriter::Write& w) const;

    Writes writes_;
    std::map<std::string, Value> values_;
    std::string path_;
    std::unique_ptr<settingsfiles::FolderLock> lock_;
    // Another game holds the folder: nothing is written there.
    bool elsewhere_ = false;
    // Set when a bad file could not be moved aside: it is never written over.
    bool frozen_ = false;
    std::function<void()> saved_;
    // Made at the first background save; it writes path_, which changes only once it is idle.
    std::unique_ptr<SettingsWriter> writer_;
};

// The process-wide store; the host opens it before the game starts.
SettingsStore& settings();

}  // namespace engine
