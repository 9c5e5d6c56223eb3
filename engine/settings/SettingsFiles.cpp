#include "engine/settings/SettingsFiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine::settingsfiles {

namespace {

// Far beyond any real store; a bigger file is junk and is not read into memory.
constexpr off_t kMaxFileSize = 1 << 20;
constexpr const char* kTemporaryMark = ".tmp-";
constexpr const char* kLockName = "settings.lock";

std::string errnoText() {
    return std::strerror(errno);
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

bool readAll(int fd, std::string& text, std::string& why) {
    size_t got = 0;
    while (got < text.size()) {
        ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = errnoText();
            return false;
        }
        if (n == 0)
            break;
        got += size_t(n);
    }
    text.resize(got);
    return true;
}

// A fresh name for each temporary file: the process and a count, tried until one is free.
int createTemporary(const std::string& path, std::string& tmp) {
    static std::atomic<unsigned> count{0};
    for (int tries = 0; tries < 100; ++tries) {
        tmp = path + kTemporaryMark + std::to_string(::getpid()) + "-" + std::to_string(++count);
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

std::string folderOf(const std::string& path) {
    std::string dir = std::filesystem::path(path).parent_path().string();
    return dir.empty() ? "." : dir;
}

}  // namespace

ReadResult readFile(const std::string& path, std::string& text, std::string& why) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer that never comes.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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
        ok = readAll(fd, text, why);
    }
    ::close(fd);
    return ok ? ReadResult::Ok : ReadResult::Bad;
}

bool replaceFile(const std::string& path, const std::string& text, std::string& why) {
    std::string tmp = path + kTemporaryMark;
    auto fail = [&](const char* step, const std::string& file) {
        why = std::string("could not ") + step + " " + file + " (" + errnoText() + ")";
        return false;
    };
    int fd = createTemporary(path, tmp);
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
    int dirFd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0 || ::fsync(dirFd) != 0)
        ok = fail("flush the folder of", path);
    if (dirFd >= 0)
        ::close(dirFd);
    return ok;
}

void removeStaleTemporaries(const std::string& path) {
    const std::string prefix = std::filesystem::path(path).filename().string() + kTemporaryMark;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folderOf(path), ec)) {
        const std::string name = entry.path().filename().string();
        // unlink() takes a link itself, never what it points at; a folder is left alone.
        if (name.rfind(prefix, 0) == 0)
            ::unlink(entry.path().c_str());
    }
}

int renameNoReplace(const std::string& from, const std::string& to) {
#if defined(__EMSCRIPTEN__)
    // No renameat2 there; the page's tab lock makes it the only writer of its folder, so the
    // check cannot race.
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

FolderLock::FolderLock(const std::string& dir) {
#if defined(__EMSCRIPTEN__)
    // One page, one folder in memory: the page takes its lock across tabs before the game starts.
    (void)dir;
    fd_ = 0;
#else
    const std::string file = (std::filesystem::path(dir) / kLockName).string();
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        why_ = "could not open " + file + " (" + errnoText() + ")";
        return;
    }
    // flock() locks belong to the open file, so a second store in this process is refused too.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        busy_ = errno == EWOULDBLOCK;
        why_ = "could not lock " + file + " (" + errnoText() + ")";
        ::close(fd);
        return;
    }
    fd_ = fd;
#endif
}

FolderLock::~FolderLock() {
#if !defined(__EMSCRIPTEN__)
    // Closing the file lets the lock go.
    if (fd_ >= 0)
        ::close(fd_);
#endif
}

}  // namespace engine::settingsfiles
