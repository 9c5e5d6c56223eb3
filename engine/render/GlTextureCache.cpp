/*
 * Maps engine textures to GL texture names and keeps a running total of the bytes they take.
 * bind() finds or makes an entry and uploads when the texture's version differs from the one last
 * uploaded; the pixels are taken out of the texture and go down a path for plain or for ASTC data,
 * and input that either path refuses becomes one transparent pixel. sweep() advances the frame
 * counter that releaseIdle() measures against, so it has to run first at the end of a frame.
 * Deleting and uploading need the owning context current, while forget() serves a context already
 * lost.
 */
#include "engine/render/GlTextureCache.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <GLES2/gl2ext.h>

#include "engine/core/Log.h"
#include "engine/render/Batcher.h"

namespace engine {

namespace {

// Leaves the new texture bound to the active unit, which the upload that follows relies on.
GLuint makeTexture() {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Non-power-of-two sizes are legal in GLES2 only without mipmaps and with edge clamping.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}

void uploadPixels(int w, int h, const uint8_t* rgba) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

// One line, and a single transparent pixel in the texture's place; its bytes are returned.
size_t refuse(const Texture& t, int w, int h, const char* problem) {
    log("Renderer: texture \"%s\" (%dx%d) has %s, drawn transparent", t.name().c_str(), w, h,
        problem);
    const uint8_t clear[4] = {0, 0, 0, 0};
    uploadPixels(1, 1, clear);
    return sizeof clear;
}

// The GL format of an ASTC block footprint; 0 for none.
GLenum astcFormat(int w, int h) {
    static const struct {
        int w, h;
        GLenum format;
    } kFormats[] = {
        {4, 4, GL_COMPRESSED_RGBA_ASTC_4x4_KHR},     {5, 4, GL_COMPRESSED_RGBA_ASTC_5x4_KHR},
        {5, 5, GL_COMPRESSED_RGBA_ASTC_5x5_KHR},     {6, 5, GL_COMPRESSED_RGBA_ASTC_6x5_KHR},
        {6, 6, GL_COMPRESSED_RGBA_ASTC_6x6_KHR},     {8, 5, GL_COMPRESSED_RGBA_ASTC_8x5_KHR},
        {8, 6, GL_COMPRESSED_RGBA_ASTC_8x6_KHR},     {8, 8, GL_COMPRESSED_RGBA_ASTC_8x8_KHR},
        {10, 5, GL_COMPRESSED_RGBA_ASTC_10x5_KHR},   {10, 6, GL_COMPRESSED_RGBA_ASTC_10x6_KHR},
        {10, 8, GL_COMPRESSED_RGBA_ASTC_10x8_KHR},   {10, 10, GL_COMPRESSED_RGBA_ASTC_10x10_KHR},
        {12, 10, GL_COMPRESSED_RGBA_ASTC_12x10_KHR}, {12, 12, GL_COMPRESSED_RGBA_ASTC_12x12_KHR},
    };
    for (const auto& f : kFormats)
        if (f.w == w && f.h == h)
            return f.format;
    return 0;
}

// Whole names only: one extension's name may begin another's.
bool hasExtension(const char* list, const char* name) {
    size_t len = std::strlen(name);
    // Searching "GL_foo_bar GL_foo" for "GL_foo" rejects the first hit, because an underscore
    // follows it, and goes on to the second. A null list finds nothing.
    for (const char* p = list; p && (p = std::strstr(p, name)) != nullptr; p += len) {
        bool starts = p == list || p[-1] == ' ';
        bool ends = p[len] == ' ' || p[len] == '\0';
        if (starts && ends)
            return true;
    }
    return false;
}

}  // namespace

GlTextureCache::~GlTextureCache() {
    clear();
}

void GlTextureCache::bind(Texture* texture) {
    if (!texture) {
        // The white pixel lives outside entries_, so sweeps and idle releases do not touch it and
        // residentBytes_ does not count it.
        if (!white_) {
            white_ = makeTexture();
            const uint8_t px[4] = {255, 255, 255, 255};
            uploadPixels(1, 1, px);
        } else {
            glBindTexture(GL_TEXTURE_2D, white_);
        }
        return;
    }
    // A texture not seen before gets an empty entry here, whose name of 0 leads to an upload
    // whatever its version.
    Entry& e = entries_[texture];
    if (!e.texture)
        e.texture = texture;
    e.boundInFrame = frame_;
    if (e.name && e.version == texture->version()) {
        glBindTexture(GL_TEXTURE_2D, e.name);
        return;
    }
    if (!e.name)
        e.name = makeTexture();
    else
        glBindTexture(GL_TEXTURE_2D, e.name);
    // The entry's texture is bound on both paths by now; upload() writes to whatever the active
    // unit has bound.
    upload(e);
}

bool GlTextureCache::astcSupported() {
    // Below 0 means not asked yet; the answer is then kept as 0 or 1 until forget() resets it.
    if (astc_ < 0) {
        auto list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        // WebGL names the same formats after itself.
        astc_ = hasExtension(list, "GL_KHR_texture_compression_astc_ldr") ||
                        hasExtension(list, "WEBGL_compressed_texture_astc")
                    ? 1
                    : 0;
    }
    return astc_ == 1;
}

void GlTextureCache::upload(Entry& e) {
    Texture& t = *e.texture;
    // Noted even if the upload ends in a refusal, so a bad texture is logged once per version and
    // not at every draw.
    e.version = t.version();
    ++uploads_;
    if (!maxSize_)
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize_);
    // Taken, so the pixels are freed as soon as they are on the GPU.
    TexturePixels px = t.takePixels();
    // e.bytes still holds the size of the previous upload, or 0 for a new entry, so a re-upload
    // replaces its share of the total and does not add to it.
    residentBytes_ -= e.bytes;
    if (auto* img = std::get_if<Image>(&px))
        e.bytes = uploadImage(t, *img);
    else
        e.bytes = uploadAstc(t, std::get<AstcImage>(px));
    residentBytes_ += e.bytes;
}

size_t GlTextureCache::uploadImage(const Texture& t, Image& img) {
    // Widened to size_t before multiplying, so a large image does not overflow an int. A 3x2 image
    // needs 3 * 2 * 4 = 24 bytes.
    size_t expected = img.empty() ? 0 : size_t(img.width) * size_t(img.height) * 4;
    const char* problem = nullptr;
    if (img.empty())
        problem = "no pixels";
    else if (img.rgba.size() != expected)
        problem = "a pixel buffer of the wrong length";
    else if (img.width > maxSize_ || img.height > maxSize_)
        problem = "a size over the GL limit";
    if (problem)
        return refuse(t, img.width, img.height, problem);
    // Premultiplied so that linear filtering never bleeds the colour of transparent pixels.
    for (size_t i = 0; i < expected; i += 4) {
        // Opaque pixels would come out unchanged and are skipped. At alpha 128 a channel of 255
        // becomes (255 * 128 + 127) / 255 = 128.
        uint8_t a = img.rgba[i + 3];
        if (a == 255)
            continue;
        img.rgba[i] = premultiply(img.rgba[i], a);
        img.rgba[i + 1] = premultiply(img.rgba[i + 1], a);
        img.rgba[i + 2] = premultiply(img.rgba[i + 2], a);
    }
    uploadPixels(img.width, img.height, img.rgba.data());
    return expected;
}

size_t GlTextureCache::uploadAstc(const Texture& t, const AstcImage& img) {
    GLenum format = astcFormat(img.blockW, img.blockH);
    const char* problem = nullptr;
    // Support is checked first, so its message wins over the others. A footprint missing from the
    // table has format 0 and is refused before GL sees it.
    if (!astcSupported())
        problem = "ASTC blocks, which this context does not take";
    else if (img.empty() || !format || img.blocks.size() != img.expectedBytes())
        problem = "ASTC blocks of the wrong footprint or length";
    else if (img.width > maxSize_ || img.height > maxSize_)
        problem = "a size over the GL limit";
    if (problem)
        return refuse(t, img.width, img.height, problem);
    // The blocks go up as they are, with no premultiplying step, so their colours must already be
    // premultiplied to match those from uploadImage().
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, format, img.width, img.height, 0,
                           GLsizei(img.blocks.size()), img.blocks.data());
    return img.blocks.size();
}

// Leaves the entry in the map. The caller has to erase it afterwards, as a second drop would take
// its bytes off the total again.
void GlTextureCache::drop(Entry& e) {
    if (e.name)
        glDeleteTextures(1, &e.name);
    residentBytes_ -= e.bytes;
}

// With idleFrames 0, a texture bound in frame 7 is looked at when frame_ is 8: 8 - 7 is not over
// 1, so it stays. One frame later 9 - 7 is, and the callback is asked. An entry it declines stays
// and is asked about again next time.
void GlTextureCache::releaseIdle(uint64_t idleFrames) {
    if (!release_)
        return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& e = it->second;
        // Bound in the frame just ended: frame_ has moved on once since.
        if (frame_ - e.boundInFrame > idleFrames + 1 && release_(e.texture.get())) {
            drop(e);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlTextureCache::releaseAllBut(const std::vector<const Texture*>& drawn) {
    if (!release_)
        return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        bool kept = std::find(drawn.begin(), drawn.end(), it->first) != drawn.end();
        // The callback is asked only about textures the coming frame does not draw.
        if (!kept && release_(it->second.texture.get())) {
            drop(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlTextureCache::sweep() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // The one reference left is the entry's own, so erasing the entry lets the texture go as
        // well.
        if (it->second.texture->referenceCount() == 1) {
            drop(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlTextureCache::forget() {
    // Entries come back, with fresh uploads from their sources, as their textures are drawn again.
    entries_.clear();
    white_ = 0;
    // The next context may have another size limit and other extensions, so both are asked for
    // again.
    maxSize_ = 0;
    residentBytes_ = 0;
    astc_ = -1;
}

// Each drop takes its entry's bytes off, so the total needs no reset here. The size limit and the
// ASTC answer stay, as the context is still the same.
void GlTextureCache::clear() {
    for (auto& [key, e] : entries_)
        drop(e);
    entries_.clear();
    if (white_)
        glDeleteTextures(1, &white_);
    white_ = 0;
}

}  // namespace engine
