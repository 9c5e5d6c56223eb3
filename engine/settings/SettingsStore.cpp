#include "engine/settings/SettingsStore.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/settings/SettingsFile.h"

namespace engine {

namespace {

constexpr const char* kFileName = "settings";
// Far beyond any real store; a bigger file is junk and is not read into memory.
constexpr off_t kMaxFileSize = 1 << 20;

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

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

enum class ReadResult { Ok, Missing, Bad };

// Reads the whole file, or says why it could not.
ReadResult readFile(const std::string& path, std::string& text, std::string& why) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return ReadResult::Missing;
        why = errnoText();
        return ReadResult::Bad;
    }
    struct stat st {};
    bool ok = false;
    if (::fstat(fd, &st) != 0) {
        why = errnoText();
    } else if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
    } else if (st.st_size > kMaxFileSize) {
        why = "too large";
    } else {
        text.resize(size_t(st.st_size));
        size_t got = 0;
        ok = true;
        while (got < text.size()) {
            ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                why = errnoText();
                ok = false;
                break;
            }
            if (n == 0)
                break;
            got += size_t(n);
        }
        text.resize(got);
    }
    ::close(fd);
    return ok ? ReadResult::Ok : ReadResult::Bad;
}

// Writes the text to `tmp`, flushes it and renames it over `path`, then flushes the folder so the
// rename itself survives a power cut. On failure says which step failed on which file.
bool replaceFile(const std::string& path, const std::string& tmp, const std::string& text,
                 std::string& why) {
    auto fail = [&](const char* step, const std::string& file) {
        why = std::string("could not ") + step + " " + file + " (" + errnoText() + ")";
        return false;
    };
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail("create", tmp);
    bool ok = writeAll(fd, text) ? true : fail("write", tmp);
    if (ok && ::fsync(fd) != 0)
        ok = fail("flush", tmp);
    // close() reports a delayed write error on some file systems: it counts too.
    if (::close(fd) != 0 && ok)
        ok = fail("close", tmp);
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0)
        ok = fail("rename over", path);
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    std::string dir = std::filesystem::path(path).parent_path().string();
    int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0 || ::fsync(dirFd) != 0)
        ok = fail("flush the folder of", path);
    if (dirFd >= 0)
        ::close(dirFd);
    return ok;
}

// Renames `from` to `to` unless `to` exists (EEXIST then).
int renameNoReplace(const std::string& from, const std::string& to) {
#if defined(__EMSCRIPTEN__)
    // No renameat2 there; the page is the only writer of its folder, so the check cannot race.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
#else
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
#endif
}

}  // namespace

bool SettingsStore::isValidKey(const std::string& key) {
    if (key.empty() || key.size() > 128)
        return false;
    for (unsigned char c : key)
        if (c <= 0x20 || c >= 0x7f || c == '=')
            return false;
    return true;
}

void SettingsStore::open(const std::string& dataDir) {
    values_.clear();
    frozen_ = false;
    path_ = (std::filesystem::path(dataDir) / kFileName).string();

    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec)
        log("settings: cannot make the data folder %s (%s); every save will fail", dataDir.c_str(),
            ec.message().c_str());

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
    // An older kept file is never replaced by a newer one.
    for (int n = 1; n <= 1000; ++n) {
        std::string aside = path_.substr(0, path_.size() - std::strlen(kFileName)) +
                            "settings.corrupt-" + std::to_string(n);
        if (renameNoReplace(path_, aside) == 0) {
            log("settings: %s is unreadable (%s); starting from defaults, the old file is kept as "
                "%s",
                path_.c_str(), why.c_str(), aside.c_str());
            return;
        }
        if (errno != EEXIST)
            break;
    }
    frozen_ = true;
    log("settings: %s is unreadable (%s) and could not be moved aside (%s); starting from "
        "defaults, nothing will be saved over it",
        path_.c_str(), why.c_str(), errnoText().c_str());
}

int SettingsStore::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return fallback;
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
    values_[key] = value;
    persist(key);
}

void SettingsStore::persist(const std::string& key) {
    if (path_.empty())
        return;
    if (frozen_) {
        log("settings: %s kept in memory only: the unreadable %s is not written over", key.c_str(),
            path_.c_str());
        return;
    }
    std::string why;
    if (!replaceFile(path_, path_ + ".tmp", settingsfile::encode(values_), why)) {
        log("settings: %s; %s kept in memory only", why.c_str(), key.c_str());
        return;
    }
    if (saved_)
        saved_();
}

SettingsStore& settings() {
    static SettingsStore* store = new SettingsStore();
    return *store;
}

}  // namespace engine
