#pragma once
// Where files are looked for: one resource root and an ordered list of folders under it. The game
// names files bare ("tuzi.png"); the first folder that holds the file wins.
#include <string>
#include <vector>

namespace engine {

class SearchPaths {
  public:
    explicit SearchPaths(std::string root = ".");

    const std::string& root() const { return root_; }
    void setRoot(std::string root) { root_ = std::move(root); }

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

  private:
    std::string root_;
    std::vector<std::string> folders_;
};

}  // namespace engine
