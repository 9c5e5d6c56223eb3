#pragma once
// The file work under the settings store: reading the file whole, replacing it atomically through
// a temporary file only this writer may have made, and the lock that makes one game at a time the
// writer of a data folder.
#include <string>

namespace engine::settingsfiles {

enum class ReadResult { Ok, Missing, Bad };

// Reads the whole file, or says why it could not. Never waits: a FIFO or a device in its place is
// refused, not opened for blocking reads.
ReadResult readFile(const std::string& path, std::string& text, std::string& why);

// Writes the text to a new temporary file next to `path` (a name no other file has, made with
// O_EXCL|O_NOFOLLOW, so a link or a file planted under that name is never written through),
// flushes it and renames it over `path`, then flushes the folder so the rename itself survives a
// power cut. A reader of `path` sees the old file or the new one, whole. On failure says which
// step failed on which file.
bool replaceFile(const std::string& path, const std::string& text, std::string& why);

// Removes temporary files that writers killed halfway left beside `path`. Only the folder's owner
// may, as nobody else writes there.
void removeStaleTemporaries(const std::string& path);

// Renames `from` to `to` unless `to` exists (EEXIST then).
int renameNoReplace(const std::string& from, const std::string& to);

// An advisory lock on a data folder, held until destroyed. Another process, or another store in
// this one, holding it makes `held()` false with `busy()` true.
class FolderLock {
  public:
    explicit FolderLock(const std::string& dir);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return fd_ >= 0; }
    // Someone else has it; false with held() false means locking itself failed (see why()).
    bool busy() const { return busy_; }
    const std::string& why() const { return why_; }

  private:
    int fd_ = -1;
    bool busy_ = false;
    std::string why_;
};

}  // namespace engine::settingsfiles
