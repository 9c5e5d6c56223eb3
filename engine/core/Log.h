#pragma once
// The engine's log. Every line goes to standard error and is kept in memory, so tests and snapshots
// can read what was written since they last looked. The memory is a fixed ring of the newest lines,
// taken once: a line written during play allocates nothing beyond its own text.
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// printf-style; one call is one line.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A line of fine tracing (every finger move): kept with the others for tests and snapshots, but
// written to standard error only when the log is verbose.
void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// While one lives, the lines this thread logs are held in `lines` instead of the log, for a worker
// whose lines the frame thread writes later, in the frame's order (replay()).
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<std::string> lines;
};
// Writes lines a capture held, each as one log line.
void replay(const std::vector<std::string>& lines);

class LogBuffer {
  public:
    // Lines kept; older ones are gone, drained or not.
    static constexpr size_t kKeep = 4096;

    static LogBuffer& shared();
    void append(std::string line, bool tracing = false);
    // Lines since the last call (of those still kept), oldest first.
    std::vector<std::string> drain();
    // Every line kept, oldest first.
    std::vector<std::string> lines() const;
    void setEcho(bool toStderr) { echo_ = toStderr; }
    void setVerbose(bool on) { verbose_ = on; }
    void clear();

  private:
    std::vector<std::string> copyFrom(uint64_t first) const;

    mutable std::mutex mutex_;
    std::vector<std::string> ring_ = std::vector<std::string>(kKeep);
    uint64_t written_ = 0;  // lines ever appended; the newest sits at (written_ - 1) % kKeep
    uint64_t drained_ = 0;
    bool echo_ = true;
    bool verbose_ = false;
};

}  // namespace engine
