#pragma once
// The engine's log. Every line goes to standard error and is kept in memory, so tests and snapshots
// can read what was written since they last looked.
#include <string>
#include <vector>

namespace engine {

// printf-style; one call is one line.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A line of fine tracing (every finger move): kept with the others for tests and snapshots, but
// written to standard error only when the log is verbose.
void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

class LogBuffer {
  public:
    static LogBuffer& shared();
    void append(std::string line, bool tracing = false);
    // Lines since the last call, oldest first.
    std::vector<std::string> drain();
    // Every line kept so far (the newest few thousand).
    const std::vector<std::string>& lines() const { return lines_; }
    void setEcho(bool toStderr) { echo_ = toStderr; }
    void setVerbose(bool on) { verbose_ = on; }
    void clear();

  private:
    std::vector<std::string> lines_;
    size_t drained_ = 0;
    bool echo_ = true;
    bool verbose_ = false;
};

}  // namespace engine
