#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace assetbuild {

bool readFile(const std::string& path, std::vector<uint8_t>& out, std::string& error);

// Creates missing parent folders, writes beside the target and renames over it, so a build that
// is stopped half-way never leaves a truncated output that looks up to date.
bool writeFile(const std::string& path, const void* data, size_t size, std::string& error);

}  // namespace assetbuild
