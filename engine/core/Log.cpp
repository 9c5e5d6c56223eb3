/*
 * Formats printf-style lines and stores them in one shared ring, or in the calling thread's
 * capture while one is set. log() and trace() format first and then hand the line to append(),
 * which picks the destination; drain() and lines() return copies made under the mutex.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace engine {

namespace {
// One slot per thread, so a capture on a worker does not divert lines logged by other threads.
thread_local LogCapture* tCapture = nullptr;
}

LogCapture::LogCapture() {
    tCapture = this;
}

LogCapture::~LogCapture() {
    tCapture = nullptr;
}

void replay(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        LogBuffer::shared().append(line);
}

LogBuffer& LogBuffer::shared() {
    // Allocated once and never deleted, so code that logs while static objects are destroyed at
    // exit still finds it.
    static LogBuffer* buffer = new LogBuffer();
    return *buffer;
}

void LogBuffer::append(std::string line, bool tracing) {
    if (tCapture) {
        tCapture->lines.push_back(std::move(line));
        return;
    }
    std::lock_guard lock(mutex_);
    if (echo_ && (verbose_ || !tracing))
        std::fprintf(stderr, "%s\n", line.c_str());
    ring_[written_ % kKeep] = std::move(line);
    ++written_;
}

std::vector<std::string> LogBuffer::copyFrom(uint64_t first) const {
    uint64_t oldest = written_ > kKeep ? written_ - kKeep : 0;
    std::vector<std::string> out;
    for (uint64_t i = std::max(first, oldest); i < written_; ++i)
        out.push_back(ring_[i % kKeep]);
    return out;
}

std::vector<std::string> LogBuffer::drain() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out = copyFrom(drained_);
    drained_ = written_;
    return out;
}

std::vector<std::string> LogBuffer::lines() const {
    std::lock_guard lock(mutex_);
    return copyFrom(0);
}

void LogBuffer::clear() {
    std::lock_guard lock(mutex_);
    for (std::string& s : ring_)
        std::string().swap(s);
    written_ = drained_ = 0;
}

namespace {

std::string formatted(const char* format, va_list args) {
    char small[512];
    va_list copy;
    // The first vsnprintf uses up args, so the second pass for a long line needs its own copy.
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, format, args);
    std::string line;
    if (n < 0) {
        line = format;
    } else if (size_t(n) < sizeof small) {
        line.assign(small, size_t(n));
    } else {
        // n leaves out the terminator: 511 still fits the small buffer, while 512 comes here,
        // needs 513 bytes and is then cut back to 512.
        line.resize(size_t(n) + 1);
        std::vsnprintf(line.data(), line.size(), format, copy);
        line.resize(size_t(n));
    }
    va_end(copy);
    return line;
}

}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = formatted(format, args);
    va_end(args);
    LogBuffer::shared().append(std::move(line));
}

void trace(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = formatted(format, args);
    va_end(args);
    LogBuffer::shared().append(std::move(line), true);
}

}  // namespace engine
