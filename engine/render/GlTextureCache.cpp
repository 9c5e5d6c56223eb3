#include "engine/render/GlTextureCache.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Batcher.h"

namespace engine {

namespace {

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

}  // namespace

GlTextureCache::~GlTextureCache() {
    clear();
}

void GlTextureCache::bind(Texture* texture) {
    if (!texture) {
        if (!white_) {
            white_ = makeTexture();
            const uint8_t px[4] = {255, 255, 255, 255};
            uploadPixels(1, 1, px);
        } else {
            glBindTexture(GL_TEXTURE_2D, white_);
        }
        return;
    }
    Entry& e = entries_[texture];
    if (!e.texture)
        e.texture = texture;
    if (e.name && e.version == texture->version()) {
        glBindTexture(GL_TEXTURE_2D, e.name);
        return;
    }
    if (!e.name)
        e.name = makeTexture();
    else
        glBindTexture(GL_TEXTURE_2D, e.name);
    upload(e);
}

void GlTextureCache::upload(Entry& e) {
    Texture& t = *e.texture;
    e.version = t.version();
    ++uploads_;
    if (!maxSize_)
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize_);
    Image img = t.takePixels();
    size_t expected = img.empty() ? 0 : size_t(img.width) * size_t(img.height) * 4;
    const char* problem = nullptr;
    if (img.empty())
        problem = "no pixels";
    else if (img.rgba.size() != expected)
        problem = "a pixel buffer of the wrong length";
    else if (img.width > maxSize_ || img.height > maxSize_)
        problem = "a size over the GL limit";
    if (problem) {
        log("Renderer: texture \"%s\" (%dx%d) has %s, drawn transparent", t.name().c_str(),
            img.width, img.height, problem);
        const uint8_t clear[4] = {0, 0, 0, 0};
        uploadPixels(1, 1, clear);
        return;
    }
    // Premultiplied so that linear filtering never bleeds the colour of transparent pixels.
    for (size_t i = 0; i < expected; i += 4) {
        uint8_t a = img.rgba[i + 3];
        if (a == 255)
            continue;
        img.rgba[i] = premultiply(img.rgba[i], a);
        img.rgba[i + 1] = premultiply(img.rgba[i + 1], a);
        img.rgba[i + 2] = premultiply(img.rgba[i + 2], a);
    }
    uploadPixels(img.width, img.height, img.rgba.data());
}

void GlTextureCache::sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.texture->referenceCount() == 1) {
            if (it->second.name)
                glDeleteTextures(1, &it->second.name);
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
    maxSize_ = 0;
}

void GlTextureCache::clear() {
    for (auto& [key, e] : entries_) {
        if (e.name)
            glDeleteTextures(1, &e.name);
    }
    entries_.clear();
    if (white_)
        glDeleteTextures(1, &white_);
    white_ = 0;
}

}  // namespace engine
