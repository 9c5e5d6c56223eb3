/*
 * Loads a property list into an owning handle and looks up values in it without failing: what is
 * absent or of the wrong type reads as zero or empty text. The nodes passed around still belong to
 * the loaded tree, so the Plist must outlive them.
 */
#include "tools/assetbuild/PlistRead.h"

#include <cstdlib>
#include <vector>

#include "tools/assetbuild/Files.h"

namespace assetbuild {

Plist readPlistFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string error;
    // The message from readFile is dropped; callers learn of a failure only through the null
    // result.
    if (!readFile(path, bytes, error) || bytes.empty())
        return nullptr;
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(bytes.data()), uint32_t(bytes.size()), &root);
    return Plist(root);
}

uint64_t uintAt(plist_t dict, const char* key) {
    plist_t node = dict ? plist_dict_get_item(dict, key) : nullptr;
    uint64_t v = 0;
    if (node && plist_get_node_type(node) == PLIST_UINT)
        plist_get_uint_val(node, &v);
    return v;
}

std::string stringAt(plist_t dict, const char* key) {
    plist_t node = dict ? plist_dict_get_item(dict, key) : nullptr;
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return {};
    // The library hands out an allocated copy, which has to be freed here.
    char* s = nullptr;
    plist_get_string_val(node, &s);
    std::string out = s ? s : "";
    std::free(s);
    return out;
}

void forEachEntry(plist_t dict, const std::function<void(const std::string&, plist_t)>& fn) {
    if (!dict || plist_get_node_type(dict) != PLIST_DICT)
        return;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(dict, &it);
    for (;;) {
        char* key = nullptr;
        plist_t val = nullptr;
        plist_dict_next_item(dict, it, &key, &val);
        // A null key marks the end of the dictionary.
        if (!key)
            break;
        // The key is copied for the callback, while val remains owned by the dictionary and must
        // not be freed by fn.
        fn(std::string(key), val);
        std::free(key);
    }
    std::free(it);
}

}  // namespace assetbuild
