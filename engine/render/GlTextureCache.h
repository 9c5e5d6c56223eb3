#pragma once
// The GL textures of the engine's textures. Each texture is uploaded the first time it is drawn
// and again when its version moves (a label's new text). The cache holds a reference to every
// texture it knows, so an address can never be reused by another texture while an entry for it
// lives; entries that only the cache still holds are swept after each frame.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include <GLES2/gl2.h>

#include "engine/core/Ref.h"
#include "engine/core/Texture.h"

namespace engine {

class GlTextureCache {
  public:
    GlTextureCache() = default;
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;
    ~GlTextureCache();

    // Binds the GL texture for `texture` to the active unit, uploading first where needed. Null
    // binds a single white pixel, so an untextured quad shows its vertex colour.
    void bind(Texture* texture);

    // Deletes the GL textures of entries nobody else holds any more, and ends the frame.
    void sweep();
    // Asked of every texture not bound for more than `idleFrames` frames (0: not in the frame just
    // ended); where it answers true the GL texture is deleted, to come back from the texture's
    // pending pixels or its source at its next draw. Null: textures stay until nobody holds them.
    using ReleaseIdle = std::function<bool(Texture*)>;
    void setReleaseIdle(ReleaseIdle release) { release_ = std::move(release); }
    void releaseIdle(uint64_t idleFrames);
    // The same, before a frame is drawn, for every texture that frame will not draw (a new scene's
    // first frame): the old scene's pictures leave the GPU before the new ones go up, so that the
    // two sets never take room side by side.
    void releaseAllBut(const std::vector<const Texture*>& drawn);
    bool resident(const Texture* texture) const {
        return entries_.count(const_cast<Texture*>(texture)) > 0;
    }
    // The context is gone with everything in it: forget the names, delete nothing.
    void forget();
    // Deletes every GL texture (the context is current).
    void clear();

    // Where the current context advertises GL_KHR_texture_compression_astc_ldr; asked of GL once
    // per context.
    bool astcSupported();

    size_t size() const { return entries_.size(); }
    // What the uploaded textures take on the GPU, at their formats' sizes.
    size_t residentBytes() const { return residentBytes_; }
    // Uploads since the cache was made; tests see re-uploads through it.
    uint64_t uploads() const { return uploads_; }

  private:
    struct Entry {
        RefPtr<Texture> texture;
        GLuint name = 0;
        uint64_t version = 0;
        size_t bytes = 0;
        uint64_t boundInFrame = 0;
    };
    void upload(Entry& e);
    size_t uploadImage(const Texture& t, Image& img);
    size_t uploadAstc(const Texture& t, const AstcImage& img);
    void drop(Entry& e);

    std::unordered_map<Texture*, Entry> entries_;
    GLuint white_ = 0;
    GLint maxSize_ = 0;
    uint64_t uploads_ = 0;
    size_t residentBytes_ = 0;
    int astc_ = -1;  // not asked yet
    uint64_t frame_ = 0;
    ReleaseIdle release_;
};

}  // namespace engine
