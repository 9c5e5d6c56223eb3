/*
 * Reads whole files into memory and replaces files through a temporary one, reporting failure as
 * false plus a message that starts with the path concerned.
 */
#include "tools/assetbuild/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace assetbuild {

bool readFile(const std::string& path, std::vector<uint8_t>& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open: " + std::strerror(errno);
        return false;
    }
    // Earlier contents of out are replaced; an empty file gives an empty vector and still counts
    // as success.
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = path + ": read failed";
        return false;
    }
    return true;
}

bool writeFile(const std::string& path, const void* data, size_t size, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    // The result of creating folders is not examined here: if the folder is missing, opening the
    // temporary file fails and reports it.
    if (target.has_parent_path())
        fs::create_directories(target.parent_path(), ec);
    fs::path temp = target;
    temp += ".tmp";
    {
        // The inner block closes the stream before the rename, so the file is complete when it
        // takes the target's name.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = temp.string() + ": cannot create: " + std::strerror(errno);
            return false;
        }
        out.write(static_cast<const char*>(data), std::streamsize(size));
        if (!out.flush()) {
            error = temp.string() + ": write failed";
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        // The message must be built before fs::remove, which overwrites ec.
        error = path + ": cannot rename into place: " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace assetbuild
