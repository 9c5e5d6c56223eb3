#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>

namespace engine {

namespace {
constexpr size_t kKeep = 4096;
}

LogBuffer& LogBuffer::shared() {
    static LogBuffer* buffer = new LogBuffer();
    return *buffer;
}

void LogBuffer::append(std::string line, bool tracing) {
    if (echo_ && (verbose_ || !tracing))
        std::fprintf(stderr, "%s\n", line.c_str());
    lines_.push_back(std::move(line));
    if (lines_.size() > 2 * kKeep) {
        size_t drop = lines_.size() - kKeep;
        lines_.erase(lines_.begin(), lines_.begin() + long(drop));
        drained_ = drained_ > drop ? drained_ - drop : 0;
    }
}

std::vector<std::string> LogBuffer::drain() {
    std::vector<std::string> out(lines_.begin() + long(drained_), lines_.end());
    drained_ = lines_.size();
    return out;
}

void LogBuffer::clear() {
    lines_.clear();
    drained_ = 0;
}

namespace {

std::string formatted(const char* format, va_list args) {
    char small[512];
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, format, args);
    std::string line;
    if (n < 0) {
        line = format;
    } else if (size_t(n) < sizeof small) {
        line.assign(small, size_t(n));
    } else {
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
