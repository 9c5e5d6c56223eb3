#pragma once
// Reading back property lists (atlas descriptions, the font map) for the checks and the contact
// sheet.
#include <plist/plist.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace assetbuild {

struct PlistFree {
    void operator()(plist_t p) const { plist_free(p); }
};
using Plist = std::unique_ptr<void, PlistFree>;

// XML or binary; null when the file is missing or no property list.
Plist readPlistFile(const std::string& path);

// 0 or "" when the key is missing or of another type.
uint64_t uintAt(plist_t dict, const char* key);
std::string stringAt(plist_t dict, const char* key);

// Every key and value of a dictionary; nothing for a null or non-dictionary node.
void forEachEntry(plist_t dict, const std::function<void(const std::string&, plist_t)>& fn);

}  // namespace assetbuild
