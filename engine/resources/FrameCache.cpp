#include "engine/resources/FrameCache.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include "engine/core/Log.h"
#include "engine/resources/Png.h"

namespace engine {

namespace {

// The largest texture every device we target can hold.
constexpr int kMaxAtlasSide = 4096;

struct PlistFree {
    void operator()(void* p) const { plist_free(static_cast<plist_t>(p)); }
};
using Plist = std::unique_ptr<void, PlistFree>;

struct CFree {
    void operator()(void* p) const { std::free(p); }
};

// libplist keeps every integer as 64 unsigned bits; negative numbers come back wrapped.
bool intValue(plist_t dict, const char* key, int& out) {
    plist_t node = plist_dict_get_item(dict, key);
    if (!node || plist_get_node_type(node) != PLIST_UINT)
        return false;
    uint64_t raw = 0;
    plist_get_uint_val(node, &raw);
    auto v = int64_t(raw);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    out = int(v);
    return true;
}

bool stringValue(plist_t dict, const char* key, std::string& out) {
    plist_t node = plist_dict_get_item(dict, key);
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return false;
    char* raw = nullptr;
    plist_get_string_val(node, &raw);
    std::unique_ptr<char, CFree> hold(raw);
    if (!raw)
        return false;
    out = raw;
    return true;
}

struct FrameFields {
    int x, y, w, h, originalWidth, originalHeight, offsetX, offsetY;
};

// The first missing or non-integer key, or null when all are there.
const char* readFields(plist_t dict, FrameFields& f) {
    struct {
        const char* key;
        int* field;
    } const keys[] = {
        {"x", &f.x},
        {"y", &f.y},
        {"w", &f.w},
        {"h", &f.h},
        {"originalWidth", &f.originalWidth},
        {"originalHeight", &f.originalHeight},
        {"offsetX", &f.offsetX},
        {"offsetY", &f.offsetY},
    };
    for (const auto& k : keys)
        if (!intValue(dict, k.key, *k.field))
            return k.key;
    return nullptr;
}

// Empty when the frame is sound, else what is wrong with it. Sums in 64 bits: the values are
// whatever the file says.
std::string checkFrame(const FrameFields& f, int texWidth, int texHeight) {
    if (f.w <= 0 || f.h <= 0)
        return "its rectangle is empty";
    if (f.x < 0 || f.y < 0 || int64_t(f.x) + f.w > texWidth || int64_t(f.y) + f.h > texHeight)
        return "its rectangle " + std::to_string(f.x) + "," + std::to_string(f.y) + " " +
               std::to_string(f.w) + "x" + std::to_string(f.h) + " lies outside the " +
               std::to_string(texWidth) + "x" + std::to_string(texHeight) + " texture";
    if (f.offsetX < 0 || f.offsetY < 0 || int64_t(f.offsetX) + f.w > f.originalWidth ||
        int64_t(f.offsetY) + f.h > f.originalHeight)
        return "its stored part does not fit inside its original size";
    return {};
}

}  // namespace

bool FrameCache::addAtlas(const std::string& plistFile) {
    if (atlases_.count(plistFile))
        return true;
    std::string why;
    std::string path = paths_.find(plistFile, why);
    if (path.empty()) {
        log("atlas \"%s\": %s", plistFile.c_str(), why.c_str());
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!readFileBytes(path, bytes, why)) {
        log("atlas \"%s\" (%s): %s", plistFile.c_str(), path.c_str(), why.c_str());
        return false;
    }
    if (bytes.size() > std::numeric_limits<uint32_t>::max()) {
        log("atlas \"%s\": file too large", plistFile.c_str());
        return false;
    }
    plist_t raw = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(bytes.data()), uint32_t(bytes.size()), &raw);
    Plist root(raw);
    if (!root || plist_get_node_type(raw) != PLIST_DICT) {
        log("atlas \"%s\": not a well-formed property list holding a dictionary",
            plistFile.c_str());
        return false;
    }
    if (!addFrames(plistFile, raw))
        return false;
    atlases_.insert(plistFile);
    return true;
}

bool FrameCache::addFrames(const std::string& atlas, void* rootNode) {
    auto root = static_cast<plist_t>(rootNode);
    std::string textureFile;
    int width = 0, height = 0;
    if (!stringValue(root, "texture", textureFile) || !intValue(root, "width", width) ||
        !intValue(root, "height", height)) {
        log("atlas \"%s\": needs \"texture\" (string), \"width\" and \"height\" (integers)",
            atlas.c_str());
        return false;
    }
    if (width <= 0 || height <= 0 || width > kMaxAtlasSide || height > kMaxAtlasSide) {
        log("atlas \"%s\": texture size %dx%d is outside 1x1 to %dx%d", atlas.c_str(), width,
            height, kMaxAtlasSide, kMaxAtlasSide);
        return false;
    }
    plist_t frames = plist_dict_get_item(root, "frames");
    if (!frames || plist_get_node_type(frames) != PLIST_DICT) {
        log("atlas \"%s\": needs \"frames\" (dictionary)", atlas.c_str());
        return false;
    }
    std::string why;
    RefPtr<Texture> texture = textures_.texture(textureFile, why);
    if (!texture) {
        log("atlas \"%s\": texture \"%s\": %s", atlas.c_str(), textureFile.c_str(), why.c_str());
        return false;
    }
    // Frame rectangles are in the packer's pixels; any other picture size would misplace them all.
    if (texture->width() != width || texture->height() != height) {
        log("atlas \"%s\": declares %dx%d but \"%s\" is %dx%d", atlas.c_str(), width, height,
            textureFile.c_str(), texture->width(), texture->height());
        return false;
    }

    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(frames, &iter);
    std::unique_ptr<void, CFree> holdIter(iter);
    for (;;) {
        char* rawKey = nullptr;
        plist_t entry = nullptr;
        plist_dict_next_item(frames, iter, &rawKey, &entry);
        std::unique_ptr<char, CFree> holdKey(rawKey);
        if (!entry)
            break;
        std::string name = rawKey ? rawKey : "";
        if (plist_get_node_type(entry) != PLIST_DICT) {
            log("atlas \"%s\": frame \"%s\" skipped: not a dictionary", atlas.c_str(),
                name.c_str());
            continue;
        }
        FrameFields f{};
        if (const char* missing = readFields(entry, f)) {
            log("atlas \"%s\": frame \"%s\" skipped: missing or non-integer \"%s\"", atlas.c_str(),
                name.c_str(), missing);
            continue;
        }
        if (std::string bad = checkFrame(f, width, height); !bad.empty()) {
            log("atlas \"%s\": frame \"%s\" skipped: %s", atlas.c_str(), name.c_str(), bad.c_str());
            continue;
        }
        // The first atlas to register a name keeps it, so pointers already handed out stay true.
        if (frames_.count(name)) {
            log("atlas \"%s\": frame \"%s\" skipped: another atlas already holds that name",
                atlas.c_str(), name.c_str());
            continue;
        }
        SpriteFrame& sf = frames_[name];
        sf.name = name;
        sf.texture = texture;
        sf.rect = Rect(float(f.x), float(f.y), float(f.w), float(f.h));
        sf.originalSize = Size(float(f.originalWidth), float(f.originalHeight));
        sf.offset = Vec2(float(f.offsetX), float(f.offsetY));
    }
    return true;
}

const SpriteFrame* FrameCache::frame(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : &it->second;
}

void FrameCache::clear() {
    frames_.clear();
    atlases_.clear();
}

}  // namespace engine
