#pragma once
// A C file that closes itself, opened with the reason it could not be in the readers' words.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace engine {

struct FileClose {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileClose>;

// On failure errno is still fopen's, for a caller that tells a missing file from others.
inline FileHandle openFile(const std::string& path, const char* mode, std::string& why) {
    FileHandle f(std::fopen(path.c_str(), mode));
    if (!f) {
        const int error = errno;
        why = std::string("cannot open (") + std::strerror(error) + ")";
        errno = error;
    }
    return f;
}

}  // namespace engine
