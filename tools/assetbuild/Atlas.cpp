/*
 * Turns a set of named, trimmed frames into one texture and the XML property list that says where
 * each frame lies in it. buildAtlas orders the frames, has packAtlas place them, copies the pixels
 * and passes the same pack result to describe for the text. Frames and rectangles are matched by
 * index alone, so the frame order must not change once the pack items are built.
 */
#include "tools/assetbuild/Atlas.h"

#include <plist/plist.h>

#include <algorithm>

namespace assetbuild {
namespace {

std::string describe(const std::string& textureName, const PackResult& pack,
                     const std::vector<NamedFrame>& frames) {
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "texture", plist_new_string(textureName.c_str()));
    plist_dict_set_item(root, "width", plist_new_uint(uint64_t(pack.width)));
    plist_dict_set_item(root, "height", plist_new_uint(uint64_t(pack.height)));
    plist_t dict = plist_new_dict();
    for (size_t i = 0; i < frames.size(); ++i) {
        const TrimmedFrame& f = frames[i].frame;
        const IntRect& r = pack.rects[i];
        plist_t entry = plist_new_dict();
        const std::pair<const char*, int> fields[] = {
            {"x", r.x},
            {"y", r.y},
            {"w", r.w},
            {"h", r.h},
            {"originalWidth", f.originalWidth},
            {"originalHeight", f.originalHeight},
            {"offsetX", f.offsetX},
            {"offsetY", f.offsetY},
        };
        // The numbers go in as unsigned nodes because uintAt reads back that type only and gives 0
        // for others.
        for (const auto& [key, value] : fields)
            plist_dict_set_item(entry, key, plist_new_uint(uint64_t(value)));
        plist_dict_set_item(dict, frames[i].name.c_str(), entry);
    }
    // A dictionary takes ownership of what is set in it, so the single plist_free(root) below
    // releases the whole tree.
    plist_dict_set_item(root, "frames", dict);
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    std::string text(xml, length);
    plist_to_xml_free(xml);
    plist_free(root);
    return text;
}

}  // namespace

bool buildAtlas(const std::string& textureName, std::vector<NamedFrame> frames, Atlas& out,
                std::string& error, int maxSide) {
    // Sorting also puts equal names side by side, which is what lets the loop below find repeats
    // by comparing neighbours.
    std::sort(frames.begin(), frames.end(),
              [](const NamedFrame& a, const NamedFrame& b) { return a.name < b.name; });
    for (size_t i = 1; i < frames.size(); ++i) {
        if (frames[i].name == frames[i - 1].name) {
            error = textureName + ": frame \"" + frames[i].name + "\" given twice";
            return false;
        }
    }
    std::vector<PackItem> items;
    items.reserve(frames.size());
    for (const NamedFrame& f : frames)
        items.push_back({f.name, f.frame.pixels.width, f.frame.pixels.height});
    PackResult pack = packAtlas(items, 2, maxSide);
    if (!pack.ok) {
        error = textureName + ": " + pack.error;
        return false;
    }
    Image texture(pack.width, pack.height);
    for (size_t i = 0; i < frames.size(); ++i)
        blit(texture, frames[i].frame.pixels, pack.rects[i].x, pack.rects[i].y);
    // out is first touched here, so a failed call leaves the caller's atlas as it was.
    out.texture = std::move(texture);
    out.description = describe(textureName, pack, frames);
    return true;
}

}  // namespace assetbuild
