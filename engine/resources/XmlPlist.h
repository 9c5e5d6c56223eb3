#pragma once
// Property lists as we ship them: XML text only. Every atlas and particle description is read
// through here, so that bytes libplist cannot take safely never reach it.
#include <plist/plist.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct PlistFree {
    void operator()(void* p) const { plist_free(static_cast<plist_t>(p)); }
};
using PlistRoot = std::unique_ptr<void, PlistFree>;

// The dictionary at the root of an XML property list; null and why otherwise. The binary form
// and NUL bytes are refused before parsing: libplist asserts on a NUL inside a string or key, and
// its binary reader trusts the offsets in the file.
PlistRoot parseXmlDictionary(std::string_view bytes, std::string& why);

// The string held by `node` (which may be null), whole even where it holds a NUL byte; nothing when
// the node is missing or not a string.
std::optional<std::string> plistString(plist_t node);

}  // namespace engine
