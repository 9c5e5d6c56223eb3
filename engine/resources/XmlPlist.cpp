/*
 * Turns XML property list bytes into an owned tree, and copies strings out of its nodes. Cheap
 * checks on the raw bytes come first, and the parser runs only on input that passes them.
 */
#include "engine/resources/XmlPlist.h"

#include <cstdint>
#include <limits>

namespace engine {

PlistRoot parseXmlDictionary(std::string_view bytes, std::string& why) {
    if (bytes.empty()) {
        why = "the file is empty";
        return nullptr;
    }
    // The parser takes a 32-bit length: 2^32 + 10 bytes would reach it as 10.
    if (bytes.size() > std::numeric_limits<uint32_t>::max()) {
        why = "the file is too large";
        return nullptr;
    }
    if (bytes.starts_with("bplist")) {
        why = "a binary property list; only the XML form is read";
        return nullptr;
    }
    if (size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
        why = "a NUL byte at offset " + std::to_string(nul) + "; a property list is text";
        return nullptr;
    }
    plist_t raw = nullptr;
    plist_from_xml(bytes.data(), uint32_t(bytes.size()), &raw);
    // Owned from here on, so a tree whose root is not a dictionary is freed on return.
    PlistRoot root(raw);
    if (!root || plist_get_node_type(raw) != PLIST_DICT) {
        why = "not a well-formed property list holding a dictionary";
        return nullptr;
    }
    return root;
}

std::optional<std::string> plistString(plist_t node) {
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return std::nullopt;
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    if (!text)
        return std::string();
    return std::string(text, size_t(length));
}

}  // namespace engine
