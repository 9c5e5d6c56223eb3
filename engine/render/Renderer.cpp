/*
 * Turns a scene or a ready draw list into OpenGL ES 2 calls. render() collects the scene into a
 * reused list and draw() has the batcher cut it into vertices and batches, which are then drawn
 * from one vertex buffer. The GL objects are made by the first draw that has a program to build,
 * and a nonzero program_ means that they exist. For that reason contextLost() has to come before
 * recreate() when the context changes: recreate() returns at once while program_ is set. Both need
 * the right context to be current, as does drawing.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// link() ties these slots to the shader's attribute names, so draw() can set its vertex pointers
// without asking the program for locations.
enum Attribute : GLuint { kPosition = 0, kUv = 1, kColor = 2, kUnit = 3 };

const char* const kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
attribute float a_unit;
uniform vec4 u_projection;
varying vec2 v_uv;
varying vec4 v_color;
varying float v_unit;
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_uv = a_uv;
    v_color = a_color;
    v_unit = a_unit;
}
)";

// Atlases are up to 4096 pixels wide: mediump texture coordinates would miss texels there.
// Samplers may only be indexed by constants here, so the unit is found by halving; all four
// corners of a quad carry the same unit, so a quad's fragments take one path.
const char* const kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_textures[8];
varying vec2 v_uv;
varying vec4 v_color;
varying float v_unit;
vec4 texel() {
    if (v_unit < 3.5) {
        if (v_unit < 1.5)
            return v_unit < 0.5 ? texture2D(u_textures[0], v_uv) : texture2D(u_textures[1], v_uv);
        return v_unit < 2.5 ? texture2D(u_textures[2], v_uv) : texture2D(u_textures[3], v_uv);
    }
    if (v_unit < 5.5)
        return v_unit < 4.5 ? texture2D(u_textures[4], v_uv) : texture2D(u_textures[5], v_uv);
    return v_unit < 6.5 ? texture2D(u_textures[6], v_uv) : texture2D(u_textures[7], v_uv);
}
void main() {
    gl_FragColor = texel() * v_color;
}
)";
// The sampler array, the branches of texel() and the list of units in draw() are each written out
// for eight, so another limit means changing all three.
static_assert(kMaxTextureUnits == 8, "the fragment shader samples eight units");

// Gives 0 on failure, with the shader already logged and deleted, so a caller has something to
// delete only when the result is nonzero.
GLuint compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[512] = {};
        glGetShaderInfoLog(s, sizeof info, nullptr, info);
        log("Renderer: %s shader does not compile: %s",
            kind == GL_VERTEX_SHADER ? "vertex" : "fragment", info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Takes over both shaders, whether or not linking succeeds. Deleting an attached shader only marks
// it, and GL frees it together with the program, so the caller must not delete the shaders again.
GLuint link(GLuint vs, GLuint fs) {
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Attribute locations take effect at link time, so they have to be set before glLinkProgram().
    glBindAttribLocation(p, kPosition, "a_position");
    glBindAttribLocation(p, kUv, "a_uv");
    glBindAttribLocation(p, kColor, "a_color");
    glBindAttribLocation(p, kUnit, "a_unit");
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[512] = {};
        glGetProgramInfoLog(p, sizeof info, nullptr, info);
        log("Renderer: shader program does not link: %s", info);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Each texture of the list once, in the order of its first quad.
std::vector<const Texture*> texturesOf(const DrawList& list) {
    std::vector<const Texture*> out;
    for (const Quad& q : list.quads)
        if (q.texture && std::find(out.begin(), out.end(), q.texture) == out.end())
            out.push_back(q.texture);
    return out;
}

}  // namespace

// Zero names are skipped, so after contextLost() this body deletes nothing.
Renderer::~Renderer() {
    if (program_)
        glDeleteProgram(program_);
    if (vertexBuffer_)
        glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_)
        glDeleteBuffers(1, &indexBuffer_);
}

// The names are zeroed and not deleted: a new context may hand out the same numbers, and a late
// delete would then hit its objects. Clearing failed_ gives the shaders another try in the new
// context.
void Renderer::contextLost() {
    program_ = vertexBuffer_ = indexBuffer_ = 0;
    projection_ = sampler_ = -1;
    failed_ = false;
    textures_.forget();
}

// Does not look at failed_, so a direct call tries again even after a failure; ready() is what
// holds back repeated tries during drawing.
bool Renderer::recreate() {
    if (program_)
        return true;
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    // The fragment shader is compiled only if the vertex shader was, so testing fs alone covers
    // both failures.
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, kFragmentShader) : 0;
    if (!fs) {
        if (vs)
            glDeleteShader(vs);
        failed_ = true;
        return false;
    }
    program_ = link(vs, fs);
    if (!program_) {
        failed_ = true;
        return false;
    }
    projection_ = glGetUniformLocation(program_, "u_projection");
    sampler_ = glGetUniformLocation(program_, "u_textures");

    // Every batch starts at its own vertex offset, so one fixed index pattern serves them all.
    std::vector<uint16_t> indices(Batcher::kMaxQuadsPerBatch * 6);
    for (uint32_t q = 0; q < Batcher::kMaxQuadsPerBatch; ++q) {
        // Quad q owns vertices 4q to 4q+3. Quad 1 gives the indices 4, 5, 6 and 6, 5, 7: two
        // triangles sharing the edge between its second and third corners. Indices are 16 bits
        // wide, so a batch can hold at most 16384 quads, whose last index is 65535.
        auto base = uint16_t(q * 4);
        uint16_t* i = &indices[q * 6];
        i[0] = base;
        i[1] = uint16_t(base + 1);
        i[2] = uint16_t(base + 2);
        i[3] = uint16_t(base + 2);
        i[4] = uint16_t(base + 1);
        i[5] = uint16_t(base + 3);
    }
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &vertexBuffer_);
    return true;
}

bool Renderer::ready() {
    if (program_)
        return true;
    // A program that failed once fails again; one log line is enough until the context changes.
    return !failed_ && recreate();
}

void Renderer::installRestoreHook(Director& director) {
    // The result of recreate() is not passed on. If it fails, failed_ stays set and later frames
    // are cleared to black with nothing drawn, until the next context loss.
    director.setRestoreDrawingStateHook([this] {
        contextLost();
        recreate();
    });
}

void Renderer::setBlend(BlendMode mode) {
    // Colours are premultiplied, so "over" takes the source as it is.
    if (mode == BlendMode::Additive)
        glBlendFunc(GL_ONE, GL_ONE);
    else
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void Renderer::bindUnits(const Batch& b, UnitBindings& bound) {
    for (int i = 0; i < b.textureCount; ++i) {
        Texture* t = b.textures[size_t(i)];
        // `known` tells a unit not yet bound in this frame from one holding a null texture.
        // Without it a null pointer would match the zeroed array and the unit would keep whatever
        // an earlier frame left there.
        if (bound.known[size_t(i)] && bound.texture[size_t(i)] == t)
            continue;
        glActiveTexture(GLenum(GL_TEXTURE0 + i));
        textures_.bind(t);
        bound.known[size_t(i)] = true;
        bound.texture[size_t(i)] = t;
        ++stats_.textureSwitches;
    }
}

void Renderer::render(Scene& scene, int pixelW, int pixelH, PixelRect picture) {
    scratch_.clear();
    scene.visit(scratch_, Affine{}, 255);
    // What the scene just left drew and the new one does not goes before the new one's pictures
    // go up.
    bool entered = &scene != lastScene_;
    // Only the address is kept and compared, never followed, so the scene may be destroyed between
    // frames.
    lastScene_ = &scene;
    if (entered)
        textures_.releaseAllBut(texturesOf(scratch_));
    draw(scratch_, director().windowSize(), pixelW, pixelH, picture);
    // Comes after draw(), so that the textures of this frame have been used by then. The limit is
    // 0 frames on the first frame of a new scene and kIdleFrames otherwise, which is one second at
    // 60 frames per second.
    textures_.releaseIdle(entered ? 0 : kIdleFrames);
}

void Renderer::draw(const DrawList& list, Size windowPoints, int pixelW, int pixelH,
                    PixelRect picture) {
    stats_ = {};
    glViewport(0, 0, pixelW, pixelH);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The viewport does not limit a clear, so the area around a smaller `picture` turns black too;
    // only the quads are confined to it.
    if (picture.width > 0 && picture.height > 0)
        glViewport(picture.x, picture.y, picture.width, picture.height);
    // These cases leave a cleared frame and zero stats, and still run sweep() as a full frame
    // does. The size test also keeps the projection below from dividing by zero.
    if (!ready() || list.quads.empty() || windowPoints.width <= 0 || windowPoints.height <= 0) {
        textures_.sweep();
        return;
    }

    batcher_.build(list);
    const std::vector<BatchVertex>& verts = batcher_.vertices();

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glUseProgram(program_);
    // Scale in the first two values, offset in the last two. In a 480x320 window the point (240,
    // 320) becomes 240 * 2/480 - 1 = 0 and 320 * 2/320 - 1 = 1, the middle of the top edge.
    glUniform4f(projection_, 2 / windowPoints.width, 2 / windowPoints.height, -1, -1);
    const GLint units[kMaxTextureUnits] = {0, 1, 2, 3, 4, 5, 6, 7};
    glUniform1iv(sampler_, kMaxTextureUnits, units);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // The vertices of all batches go up in one call. Replacing the whole store lets the driver
    // hand out new memory instead of waiting for draws that still read the old one.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(BatchVertex)), verts.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    for (GLuint a : {kPosition, kUv, kColor, kUnit})
        glEnableVertexAttribArray(a);

    bool first = true;
    BlendMode blend = BlendMode::Normal;
    UnitBindings bound;
    for (const Batch& b : batcher_.batches()) {
        // The blend function left in the context is unknown, so the first batch sets it even when
        // its mode equals the starting value of `blend`.
        if (first || b.blend != blend)
            setBlend(b.blend);
        blend = b.blend;
        first = false;
        bindUnits(b, bound);
        // Offsets into the bound buffer travel as pointers.
        size_t base = size_t(b.firstQuad) * 4 * sizeof(BatchVertex);
        // A batch whose first quad is 100 starts at vertex 400. ES 2 has no draw call that takes a
        // base vertex, so the pointers are set again for each batch instead.
        auto at = [base](size_t field) { return reinterpret_cast<const void*>(base + field); };
        constexpr GLsizei stride = sizeof(BatchVertex);
        glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(BatchVertex, x)));
        glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(BatchVertex, u)));
        glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              at(offsetof(BatchVertex, r)));
        // Not normalised, unlike the colour: a unit byte of 3 must arrive as 3.0 for the half-way
        // comparisons in texel(), while a colour byte of 255 must arrive as 1.0.
        glVertexAttribPointer(kUnit, 1, GL_UNSIGNED_BYTE, GL_FALSE, stride,
                              at(offsetof(BatchVertex, unit)));
        // With an index buffer bound, the null pointer means offset 0: each batch reads the
        // pattern from its start, six indices to a quad.
        glDrawElements(GL_TRIANGLES, GLsizei(b.quadCount * 6), GL_UNSIGNED_SHORT, nullptr);
        ++stats_.drawCalls;
    }
    // Unit 0 is GL's default, left active for whatever binds a texture next without choosing a
    // unit.
    glActiveTexture(GL_TEXTURE0);
    stats_.quads = int(batcher_.quadCount());

    // Enabled arrays are context state and would stay on for other code that draws in this
    // context.
    for (GLuint a : {kPosition, kUv, kColor, kUnit})
        glDisableVertexAttribArray(a);
    textures_.sweep();
}

}  // namespace engine
