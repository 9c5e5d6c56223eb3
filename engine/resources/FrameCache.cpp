/*
 * Turns packed atlases into named sprite frames that are looked up by name alone. addAtlas() takes
 * a description from a finished or running prefetch, or parses the file itself, then loads the
 * texture, checks its size and registers the frames. prefetch() shares a slot between the calling
 * thread and the posted job, and the slot's atomic flag decides which of them parses. The three
 * maps are touched only by the calling thread, never by the job.
 */
#include "engine/resources/FrameCache.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/resources/Png.h"

namespace engine {

// Static and free of cache state, so a posted job can run it. A file that cannot be read leaves
// `atlas` empty, the same as an unusable description, and the caller needs only one test.
FrameCache::Parsed FrameCache::parse(const std::string& plistFile, const std::string& path) {
    Parsed out;
    LogCapture capture;
    std::string why;
    std::vector<uint8_t> bytes;
    if (!readFileBytes(path, bytes, why))
        log("atlas \"%s\" (%s): %s", plistFile.c_str(), path.c_str(), why.c_str());
    else
        out.atlas = readAtlasDescription(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), plistFile);
    out.log = std::move(capture.lines);
    return out;
}

void FrameCache::prefetch(const std::string& plistFile,
                          const std::function<void(std::function<void()>)>& post) {
    if (atlases_.count(plistFile) || prefetched_.count(plistFile))
        return;
    std::string why;
    std::string path = paths_.find(plistFile, why);
    // A missing file is reported by addAtlas, as without a prefetch.
    if (path.empty())
        return;
    // Shared, because the job may run after addAtlas() or clear() has dropped the map's entry.
    auto slot = std::make_shared<Prefetch>();
    slot->path = path;
    prefetched_[plistFile] = slot;
    post([slot, plistFile] {
        if (!slot->claimed.exchange(true))
            slot->parsed.set_value(parse(plistFile, slot->path));
    });
}

bool FrameCache::addAtlas(const std::string& plistFile) {
    if (atlases_.count(plistFile))
        return true;
    Parsed parsed;
    if (auto it = prefetched_.find(plistFile); it != prefetched_.end()) {
        std::shared_ptr<Prefetch> slot = std::move(it->second);
        // A slot serves one addAtlas(). If that call fails, the next one reads the file afresh.
        prefetched_.erase(it);
        // Not begun yet (or never to be, where the frame pump runs the workers' part): read here.
        parsed = slot->claimed.exchange(true) ? slot->parsed.get_future().get()
                                              : parse(plistFile, slot->path);
    } else {
        std::string why;
        std::string path = paths_.find(plistFile, why);
        if (path.empty()) {
            log("atlas \"%s\": %s", plistFile.c_str(), why.c_str());
            return false;
        }
        parsed = parse(plistFile, path);
    }
    // Written before the frames are added, so reading problems come ahead of texture and
    // duplicate-name lines.
    replay(parsed.log);
    if (!parsed.atlas || !addFrames(plistFile, *parsed.atlas))
        return false;
    atlases_.insert(plistFile);
    return true;
}

// Both whole-atlas checks come before the loop, so a refused atlas registers no frames.
bool FrameCache::addFrames(const std::string& atlas, const AtlasDescription& desc) {
    std::string why;
    RefPtr<Texture> texture = textures_.texture(desc.texture, why);
    if (!texture) {
        log("atlas \"%s\": texture \"%s\": %s", atlas.c_str(), desc.texture.c_str(), why.c_str());
        return false;
    }
    // Frame rectangles are in the packer's pixels; any other picture size would misplace them all.
    if (texture->width() != desc.width || texture->height() != desc.height) {
        log("atlas \"%s\": declares %dx%d but \"%s\" is %dx%d", atlas.c_str(), desc.width,
            desc.height, desc.texture.c_str(), texture->width(), texture->height());
        return false;
    }
    for (const AtlasFrame& f : desc.frames) {
        // The first atlas to register a name keeps it, so pointers already handed out stay true.
        if (frames_.count(f.name)) {
            log("atlas \"%s\": frame \"%s\" skipped: another atlas already holds that name",
                atlas.c_str(), f.name.c_str());
            continue;
        }
        SpriteFrame& sf = frames_[f.name];
        sf.name = f.name;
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
    // A job already posted still holds its slot; its result is simply dropped.
    prefetched_.clear();
    frames_.clear();
    atlases_.clear();
}

}  // namespace engine
