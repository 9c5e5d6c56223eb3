#pragma once
// Draws the tree with OpenGL ES 2 into whatever framebuffer is bound: one shader pair (textured,
// tinted by the vertex colour, premultiplied alpha), window points projected with the origin at the
// bottom-left, and one draw call per batch (quads of one blend mode reading up to eight textures,
// one per texture unit).
//
// A lost drawing surface takes every GL object with it: contextLost() forgets them without
// deleting, recreate() makes the program and buffers in the new context, and textures come back
// from their sources as they are drawn. The game sees none of it.
#include <array>

#include <GLES2/gl2.h>

#include "engine/core/DrawList.h"
#include "engine/render/Batcher.h"
#include "engine/render/GlTextureCache.h"

namespace engine {

class Director;
class Scene;

// Where in the framebuffer the picture goes, in pixels from the bottom-left.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct RenderStats {
    int drawCalls = 0;
    int quads = 0;
    // Binds of a texture to a unit that held another one (each unit's first bind counts).
    int textureSwitches = 0;
};

class Renderer {
  public:
    Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    // Deletes its GL objects; the context it drew with must be current (or gone, after
    // contextLost()).
    ~Renderer();

    // Clears the pixelW x pixelH framebuffer to black and draws `list`, a window of
    // `windowPoints`, over `picture` (empty: the whole framebuffer).
    void draw(const DrawList& list, Size windowPoints, int pixelW, int pixelH,
              PixelRect picture = {});
    // The scene's tree, in the director's window size. With a release rule set, textures the
    // scene has not drawn for a second go (those of a scene just left, after the new one's first
    // frame).
    void render(Scene& scene, int pixelW, int pixelH, PixelRect picture = {});
    // Which idle textures may leave the GPU (see GlTextureCache::setReleaseIdle).
    void setReleaseIdle(GlTextureCache::ReleaseIdle release) {
        textures_.setReleaseIdle(std::move(release));
    }
    bool resident(const Texture* texture) const { return textures_.resident(texture); }
    // Frames a texture may go undrawn before it is released.
    static constexpr uint64_t kIdleFrames = 60;

    void contextLost();
    // Builds the program and buffers in the current context now; false (and a log line) if the
    // shaders do not compile there.
    bool recreate();
    // Makes a surface recreation reported to the director (restoreDrawingState) reach this
    // renderer. The renderer must outlive the hook or be uninstalled with director.reset().
    void installRestoreHook(Director& director);

    // Uploads the texture now, if it is not on the GPU yet (the current context must be this
    // renderer's): its pending pixels are freed at once instead of waiting for the first draw.
    void upload(Texture* texture) { textures_.bind(texture); }
    // Whether the current context takes ASTC textures.
    bool astcSupported() { return textures_.astcSupported(); }

    // Of the last frame drawn.
    const RenderStats& stats() const { return stats_; }
    // The last frame's batches, one draw call each, in drawing order.
    const std::vector<Batch>& batches() const { return batcher_.batches(); }
    const GlTextureCache& textures() const { return textures_; }

  private:
    // What each texture unit holds in the frame being drawn.
    struct UnitBindings {
        std::array<bool, kMaxTextureUnits> known{};
        std::array<const Texture*, kMaxTextureUnits> texture{};
    };
    bool ready();
    void setBlend(BlendMode mode);
    // Binds the batch's textures to their units where they are not there already.
    void bindUnits(const Batch& b, UnitBindings& bound);

    Batcher batcher_;
    GlTextureCache textures_;
    DrawList scratch_;
    const Scene* lastScene_ = nullptr;
    RenderStats stats_;
    GLuint program_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
    GLint projection_ = -1, sampler_ = -1;
    bool failed_ = false;
};

}  // namespace engine
