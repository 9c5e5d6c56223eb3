/*
 * Looks up font files by name and builds that lookup from a property list. parse() collects the
 * entries in a local map and moves it to the caller's only after the last one, so a failed parse
 * leaves the old map as it was.
 */
#include "engine/text/FontMap.h"

#include <cstdlib>
#include <memory>

#include <plist/plist.h>

namespace engine {

namespace {

struct PlistFree {
    void operator()(void* p) const { plist_free(static_cast<plist_t>(p)); }
};

std::string stringOf(plist_t node) {
    char* raw = nullptr;
    plist_get_string_val(node, &raw);
    std::string s = raw ? raw : "";
    std::free(raw);
    return s;
}

}  // namespace

const std::string* FontMap::find(const std::string& name) const {
    auto it = files.find(name);
    return it == files.end() ? nullptr : &it->second;
}

bool FontMap::parse(const std::string& text, FontMap& out, std::string& why) {
    plist_t raw = nullptr;
    plist_from_memory(text.data(), uint32_t(text.size()), &raw);
    std::unique_ptr<void, PlistFree> root(raw);
    if (!raw || plist_get_node_type(raw) != PLIST_DICT) {
        why = "not a property list holding a dict";
        return false;
    }
    FontMap map;
    std::string first;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(raw, &it);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(raw, it, &key, &value);
        if (!key)
            break;
        std::string name = key;
        std::free(key);
        if (!value || plist_get_node_type(value) != PLIST_STRING) {
            why = "the entry \"" + name + "\" is not a string";
            // The iterator is a plain allocation outside the tree that root frees, so each way out
            // after the loop starts has to free it.
            std::free(it);
            return false;
        }
        std::string file = stringOf(value);
        if (name == "default") {
            map.defaultFile = file;
            continue;
        }
        if (first.empty())
            first = file;
        map.files[name] = file;
    }
    std::free(it);
    if (map.defaultFile.empty())
        map.defaultFile = first;
    out = std::move(map);
    return true;
}

}  // namespace engine
