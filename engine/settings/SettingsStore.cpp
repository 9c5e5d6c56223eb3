/*
 * Keeps settings in a map and saves the whole map at each accepted set. open() claims the folder,
 * then loads the file or sets a bad one aside. A set goes through persist(), which encodes the map
 * on the calling thread and either writes it there or posts the text to the writer; both ways end
 * in report(), which logs failures and runs the saved hook. elsewhere_ and frozen_ turn saving off
 * until the store is closed or reopened.
 */
#include "engine/settings/SettingsStore.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/settings/SettingsFile.h"

namespace engine {

namespace {

constexpr const char* kFileName = "settings";

std::string errnoText() {
    return std::strerror(errno);
}

// Keys are logged from outside input too: keep the log line one printable line.
std::string printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s)
        out += (c >= 0x20 && c < 0x7f) ? char(c) : '?';
    return out;
}

std::string joined(const std::vector<std::string>& keys) {
    std::string out;
    for (const std::string& key : keys)
        out += (out.empty() ? "" : ", ") + key;
    return out;
}

}  // namespace

// Accepts bytes 0x21 to 0x7e except '='. The file format has no escaping, so a newline or '=' in a
// key would change how its line is read back; decode() applies the same test.
bool SettingsStore::isValidKey(const std::string& key) {
    if (key.empty() || key.size() > 128)
        return false;
    for (unsigned char c : key)
        if (c <= 0x20 || c >= 0x7f || c == '=')
            return false;
    return true;
}

using namespace settingsfiles;

SettingsStore::SettingsStore(Writes writes) : writes_(writes) {}

SettingsStore::~SettingsStore() {
    close();
}

// The order matters: queued saves finish and the writer goes before the lock is released, so no
// write of ours lands once another store may own the folder. Values and path stay as they are.
void SettingsStore::close() {
    drain();
    writer_.reset();
    lock_.reset();
    elsewhere_ = false;
    frozen_ = false;
}

void SettingsStore::open(const std::string& dataDir, Claim claim) {
    // Must come before path_ changes, since the writer thread reads path_ in write().
    close();
    values_.clear();
    path_ = (std::filesystem::path(dataDir) / kFileName).string();

    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec)
        log("settings: cannot make the data folder %s (%s); every save will fail", dataDir.c_str(),
            ec.message().c_str());
    if (claim == Claim::Elsewhere) {
        elsewhere_ = true;
    } else if (!ec) {
        // Tried only when the folder could be made. A lock that fails for a reason other than
        // being busy leaves elsewhere_ false, so saving still goes ahead.
        lock_ = std::make_unique<FolderLock>(dataDir);
        elsewhere_ = lock_->busy();
        if (!lock_->held() && !elsewhere_)
            log("settings: %s; saving without the lock", lock_->why().c_str());
    }
    if (elsewhere_)
        log("settings: another game is saving in %s; this one keeps its changes in memory only",
            dataDir.c_str());
    else if (lock_ && lock_->held())
        removeStaleTemporaries(path_);

    std::string text, why;
    switch (readFile(path_, text, why)) {
        case ReadResult::Missing:
            return;
        case ReadResult::Bad:
            setAside(why);
            return;
        case ReadResult::Ok:
            break;
    }
    if (auto values = settingsfile::decode(text, why))
        values_ = std::move(*values);
    else
        setAside(why);
}

void SettingsStore::setAside(const std::string& why) {
    if (elsewhere_) {
        // The file is the other game's to deal with; it may be writing it right now.
        log("settings: %s is unreadable (%s); starting from defaults", path_.c_str(), why.c_str());
        return;
    }
    // An older kept file is never replaced by a newer one.
    for (int n = 1; n <= 1000; ++n) {
        // Swaps the file name at the end of path_ for the new one: "data/settings" becomes
        // "data/settings.corrupt-1", then "-2" if that is taken.
        std::string aside = path_.substr(0, path_.size() - std::strlen(kFileName)) +
                            "settings.corrupt-" + std::to_string(n);
        if (renameNoReplace(path_, aside) == 0) {
            log("settings: %s is unreadable (%s); starting from defaults, the old file is kept as "
                "%s",
                path_.c_str(), why.c_str(), aside.c_str());
            return;
        }
        // Only a taken name is worth another number; any other error would meet the next one as
        // well.
        if (errno != EEXIST)
            break;
    }
    // Reached on such an error or when all 1000 names are taken. Saves stay off so that the next
    // set does not replace the bad file.
    frozen_ = true;
    log("settings: %s is unreadable (%s) and could not be moved aside (%s); starting from "
        "defaults, nothing will be saved over it",
        path_.c_str(), why.c_str(), errnoText().c_str());
}

int SettingsStore::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return fallback;
    // The types are not converted: a stored bool read as an int gives the fallback, not 0 or 1.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : fallback;
}

bool SettingsStore::getBool(const std::string& key, bool fallback) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return fallback;
    const bool* v = std::get_if<bool>(&it->second);
    return v ? *v : fallback;
}

void SettingsStore::setInt(const std::string& key, int value) {
    set(key, value);
}

void SettingsStore::setBool(const std::string& key, bool value) {
    set(key, value);
}

void SettingsStore::set(const std::string& key, Value value) {
    if (!isValidKey(key)) {
        log("settings: refused the key \"%s\": keys are printable, without spaces or '='",
            printable(key).c_str());
        return;
    }
    // Stored before saving, so the value holds in memory whatever becomes of the write. It also
    // replaces a value of the other type.
    values_[key] = value;
    persist(key);
}

void SettingsStore::persist(const std::string& key) {
    if (path_.empty() || elsewhere_)
        return;
    if (frozen_) {
        log("settings: %s kept in memory only: the unreadable %s is not written over", key.c_str(),
            path_.c_str());
        return;
    }
    // The text is a complete snapshot, so the writer never touches values_; the key goes along
    // only to be named in a failure log.
    SettingsWriter::Write w{settingsfile::encode(values_), {key}};
    if (writes_ == Writes::Inline) {
        SettingsWriter::Outcome outcome = write(w);
        // write() leaves the keys empty, so they are moved over here for report().
        outcome.keys = std::move(w.keys);
        report({outcome});
        return;
    }
    // The callback captures this store, so the writer must not outlive it; close(), which the
    // destructor calls, sees to that.
    if (!writer_)
        writer_ = std::make_unique<SettingsWriter>([this](const auto& w) { return write(w); });
    writer_->post(std::move(w));
    // Picks up whatever outcomes are ready without waiting, so the saved hook can run inside a set
    // call.
    reportWrites();
}

// Runs on the writer thread for background saves, so it reads only path_ and its argument and
// leaves logging to report().
SettingsWriter::Outcome SettingsStore::write(const SettingsWriter::Write& w) const {
    SettingsWriter::Outcome outcome;
    outcome.ok = replaceFile(path_, w.text, outcome.why);
    return outcome;
}

void SettingsStore::drain() {
    // Inline saves never make a writer, and their outcomes were reported at once.
    if (!writer_)
        return;
    writer_->drain();
    reportWrites();
}

void SettingsStore::reportWrites() {
    if (writer_)
        report(writer_->takeOutcomes());
}

void SettingsStore::report(const std::vector<SettingsWriter::Outcome>& outcomes) {
    for (const SettingsWriter::Outcome& o : outcomes) {
        if (!o.ok)
            log("settings: %s; %s kept in memory only", o.why.c_str(), joined(o.keys).c_str());
        else if (saved_)
            saved_();
    }
}

SettingsStore& settings() {
    // Never deleted, so its destructor does not run at exit; the last background saves are waited
    // for only by calling drain().
    static SettingsStore* store = new SettingsStore();
    return *store;
}

}  // namespace engine
