#pragma once
// Where files are looked for: one resource root and an ordered list of folders under it. The game
// names files bare ("tuzi.png"); the first folder that holds the file wins.
//
// Setting the list (or the root, once there is a list) reads what the folders hold, so that a
// bare name the game asks for mid-frame (a sound's first play, a panel's picture) is answered
// from memory, not by a walk of the disk. A name not among them is still looked for on disk: a
// host whose files arrive later (the web page's packages) finds them, and calls rescan() so that
// a later file in an earlier folder wins as it should.
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class SearchPaths {
  public:
    explicit SearchPaths(std::string root = ".");

    const std::string& root() const { return root_; }
    void setRoot(std::string root);

    // Replaces the list. A folder that would leave the root is dropped with a log line. An empty
    // list means the root itself.
    void setSearchPaths(const std::vector<std::string>& folders);
    const std::vector<std::string>& searchPaths() const { return folders_; }

    // The path of `name` in the first folder that holds it as a regular file; empty when none does
    // or when the name would leave the root (absolute, or with a ".." part), which logs a line.
    std::string fullPath(const std::string& name) const;
    // The same without logging: empty and the reason in `why`, for callers that log their own line.
    std::string find(const std::string& name, std::string& why) const;

    // True when `relative` stays under the root: not empty, not absolute, no ".." part.
    static bool staysInside(const std::string& relative);

    // Reads again what the folders hold, after files came or went.
    void rescan();

  private:
    // A bare name and the path of the first folder that held it when the folders were read.
    using Listing = std::unordered_map<std::string, std::string>;
    std::string listed(const std::string& name) const;

    std::string root_;
    std::vector<std::string> folders_;
    // Read by the picture loader's workers too; replaced whole on a rescan.
    mutable std::mutex listingMutex_;
    std::shared_ptr<const Listing> listing_;
};

}  // namespace engine
