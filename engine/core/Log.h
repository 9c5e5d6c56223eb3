#pragma once
// The engine's log. Every line goes to standard error and is kept in memory, so tests and snapshots
// can read what was written since they last looked.
#include <string>
#include <vector>

namespace engine {

// printf-style; one call is one line.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

class LogBuffer {
  public:
    static LogBuffer& shared();
    void append(std::string line);
    // Lines since the last call, oldest first.
    std::vector<std::string> drain();
    // Every line kept so far (the newest few thousand).
    const std::vector<std::string>& lines() const { return lines_; }
    void setEcho(bool toStderr) { echo_ = toStderr; }
    void clear();

  private:
    std::vector<std::string> lines_;
    size_t drained_ = 0;
    bool echo_ = true;
};

}  // namespace engine
