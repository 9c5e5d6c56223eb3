#pragma once
#include <string>

#include "tools/assetbuild/Image.h"

namespace assetbuild {

bool readPng(const std::string& path, Image& out, std::string& error);

// Fixed filter and compression settings and no time or text chunks: the same pixels always give
// the same bytes.
bool writePng(const std::string& path, const Image& img, std::string& error);

}  // namespace assetbuild
