/*
 * Turns an XML property list into the description of a texture atlas, in two steps of different
 * strictness. readHeader() must find the texture name, the size and a dictionary of frames, or the
 * whole atlas is refused. readFrames() then checks each entry against that size, which is why the
 * header comes first, and skips a bad one while keeping the rest. The helpers below them return
 * the complaint as a string, empty for success.
 */
#include "engine/resources/AtlasDescription.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/core/Log.h"
#include "engine/resources/Png.h"
#include "engine/resources/XmlPlist.h"

namespace engine {

namespace {

// Empty when `key` holds an integer from lo to hi; else what is wrong, naming the key.
std::string readInt(plist_t dict, const char* key, int64_t lo, int64_t hi, int& out) {
    const std::string quoted = std::string("\"") + key + "\"";
    plist_t node = plist_dict_get_item(dict, key);
    if (!node)
        return quoted + " is missing";
    if (plist_get_node_type(node) != PLIST_UINT)
        return quoted + " is not an integer";
    uint64_t raw = 0;
    plist_get_uint_val(node, &raw);
    // libplist keeps every integer as 64 unsigned bits; negative numbers come back wrapped.
    auto v = int64_t(raw);
    // A stored -1 arrives as 18446744073709551615 and the cast makes it -1 again, so a lower bound
    // of 0 refuses it and the message shows the number as written. The narrowing below loses
    // nothing as long as lo and hi fit an int.
    if (v < lo || v > hi)
        return quoted + " is " + std::to_string(v) + ", outside " + std::to_string(lo) + " to " +
               std::to_string(hi);
    out = int(v);
    return {};
}

// Where a stored part can lie: inside the largest picture we read.
constexpr int64_t kMaxFrameValue = kMaxPngSide;

// The first field that is missing or out of range, or empty when all are sound.
std::string readFields(plist_t dict, AtlasFrame& f) {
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
    // All eight keys are required. The first bad one ends the loop with the later fields unread,
    // so a frame with a complaint must not be used.
    for (const auto& k : keys)
        if (std::string bad = readInt(dict, k.key, 0, kMaxFrameValue, *k.field); !bad.empty())
            return bad;
    return {};
}

// Empty when the frame is sound, else what is wrong with it. Sums in 64 bits.
std::string checkFrame(const AtlasFrame& f, int texWidth, int texHeight) {
    // readFields() lets 0 through for every field, so empty rectangles are caught here.
    if (f.w <= 0 || f.h <= 0)
        return "its rectangle is empty";
    // Touching the edge is allowed: in a texture 100 wide, x 80 with w 20 ends at 100 and passes,
    // while x 90 ends at 110 and does not.
    if (int64_t(f.x) + f.w > texWidth || int64_t(f.y) + f.h > texHeight)
        return "its rectangle " + std::to_string(f.x) + "," + std::to_string(f.y) + " " +
               std::to_string(f.w) + "x" + std::to_string(f.h) + " lies outside the " +
               std::to_string(texWidth) + "x" + std::to_string(texHeight) + " texture";
    // A part 50 wide in an original width of 64 can have an offsetX of up to 14.
    if (int64_t(f.offsetX) + f.w > f.originalWidth || int64_t(f.offsetY) + f.h > f.originalHeight)
        return "its stored part does not fit inside its original size";
    return {};
}

std::string readHeader(plist_t root, AtlasDescription& out) {
    std::optional<std::string> texture = plistString(plist_dict_get_item(root, "texture"));
    if (!texture)
        return "needs \"texture\" (string)";
    out.texture = *texture;
    for (auto [key, field] : {std::pair{"width", &out.width}, std::pair{"height", &out.height}})
        if (std::string bad = readInt(root, key, 1, kMaxAtlasSide, *field); !bad.empty())
            return bad;
    // Only checked here; readAtlasDescription() fetches the dictionary again for readFrames().
    plist_t frames = plist_dict_get_item(root, "frames");
    if (!frames || plist_get_node_type(frames) != PLIST_DICT)
        return "needs \"frames\" (dictionary)";
    return {};
}

void readFrames(plist_t frames, const std::string& name, AtlasDescription& out) {
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(frames, &iter);
    // libplist allocates the iterator and leaves freeing it to the caller.
    std::unique_ptr<void, decltype(&std::free)> holdIter(iter, &std::free);
    for (;;) {
        char* rawKey = nullptr;
        plist_t entry = nullptr;
        plist_dict_next_item(frames, iter, &rawKey, &entry);
        // The key is a copy that the caller must free in each round, also when the frame is
        // skipped. The entry still belongs to the dictionary and is not freed.
        std::unique_ptr<char, decltype(&std::free)> holdKey(rawKey, &std::free);
        if (!entry)
            break;
        AtlasFrame f;
        f.name = rawKey ? rawKey : "";
        std::string bad =
            plist_get_node_type(entry) != PLIST_DICT ? "not a dictionary" : readFields(entry, f);
        // The rectangle is checked only once all its fields have been read.
        if (bad.empty())
            bad = checkFrame(f, out.width, out.height);
        if (!bad.empty()) {
            log("atlas \"%s\": frame \"%s\" skipped: %s", name.c_str(), f.name.c_str(),
                bad.c_str());
            continue;
        }
        out.frames.push_back(std::move(f));
    }
}

}  // namespace

std::optional<AtlasDescription> readAtlasDescription(std::string_view bytes,
                                                     const std::string& name) {
    std::string why;
    PlistRoot root = parseXmlDictionary(bytes, why);
    AtlasDescription out;
    // After a failed parse `why` keeps the parser's reason. The test below looks at `why` alone,
    // so a null root has to come with a reason.
    if (root)
        why = readHeader(static_cast<plist_t>(root.get()), out);
    if (!why.empty()) {
        log("atlas \"%s\": %s", name.c_str(), why.c_str());
        return std::nullopt;
    }
    // Skipped frames do not fail the atlas: if every one is bad, the result is a description with
    // no frames. `root` keeps the tree alive while the entries are read.
    readFrames(plist_dict_get_item(static_cast<plist_t>(root.get()), "frames"), name, out);
    return out;
}

}  // namespace engine
