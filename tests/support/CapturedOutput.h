#pragma once
// What a piece of code writes to one of the process's own file descriptors (1 or 2), for output
// that bypasses the test's streams: a JVM's JNI checks, a loaded library's log.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace testsupport {

template <typename F>
std::string outputDuring(int fd, F&& f) {
    std::fflush(nullptr);
    char path[] = "/tmp/mc-output-XXXXXX";
    int file = ::mkstemp(path);
    int saved = ::dup(fd);
    ::dup2(file, fd);
    f();
    std::fflush(nullptr);
    ::dup2(saved, fd);
    ::close(saved);
    std::string text;
    char buf[4096];
    ::lseek(file, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(file, buf, sizeof buf)) > 0;)
        text.append(buf, size_t(n));
    ::close(file);
    ::unlink(path);
    return text;
}

// How many lines of `text` hold `part`.
inline int linesWith(const std::string& text, const std::string& part) {
    int n = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (text.substr(start, end - start).find(part) != std::string::npos)
            ++n;
        start = end + 1;
    }
    return n;
}

}  // namespace testsupport
