/*
 * Turns each RenderFrame into OpenGL draws and keeps the result between frames, so only screen
 * boxes that changed are drawn again. Init must succeed with a current context before any drawing;
 * after that Begin, one or more Draw calls and Present make up a frame. Draw sorts meshes into
 * instanced batches, turns trails, particles, labels and UI items into quads, then compares these
 * lists with the last frame's. Changed boxes go first into a kept 3D target, which is then
 * resolved into the composed frame, with the UI and overlay drawn on top. Present copies, shows or
 * swaps that frame, and skips the work when nothing is pending. GL objects live in Impl and are
 * uploaded lazily by asset version.
 */
#include "engine/render/GLRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/ChangedBoxes.h"
#include "engine/render/GL.h"
#include "engine/render/Window.h"

namespace engine {
namespace {

// Shaders use only what GLSL ES 3.00 also has; the context picks their first lines
// (gl::ShaderHeader).

constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 i_model0;
layout(location = 4) in vec4 i_model1;
layout(location = 5) in vec4 i_model2;
layout(location = 6) in vec4 i_model3;
layout(location = 7) in vec4 i_color;
layout(location = 8) in vec4 i_emission;
layout(location = 9) in vec4 i_uvTransform;
uniform mat4 u_viewProj;
uniform vec3 u_cameraPos;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_emission;
out float v_distance;
void main() {
    mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
    vec4 world = model * vec4(a_position, 1.0);
    v_normal = transpose(inverse(mat3(model))) * a_normal;
    v_uv = a_uv * i_uvTransform.xy + i_uvTransform.zw;
    v_color = i_color;
    v_emission = i_emission.rgb;
    v_distance = length(world.xyz - u_cameraPos);
    gl_Position = u_viewProj * world;
}
)";

// Mesh shading: one directional light plus ambient on the base colour. u_unlit at 1 picks the bare
// base colour, and emission is added either way, before the fog. Fog blends linearly by distance
// from the camera: with start 10 and end 30, a point 20 away gets f = 0.5. The 0.0001 floor keeps
// the division defined when start and end are equal.
constexpr const char* kLitFragment = R"(
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_emission;
in float v_distance;
uniform sampler2D u_texture;
uniform vec3 u_toLight;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform float u_unlit;
uniform bool u_textured; // false: the plain white texture, whose fetch is skipped
uniform vec3 u_fogColor;
uniform vec3 u_fog; // start, end, enabled
out vec4 o_color;
void main() {
    // mesh uvs start at the bottom of the image, textures store the top row first
    vec4 base = u_textured ? texture(u_texture, vec2(v_uv.x, 1.0 - v_uv.y)) * v_color : v_color;
    vec3 n = normalize(v_normal);
    float diffuse = max(dot(n, u_toLight), 0.0);
    vec3 lit = base.rgb * (u_ambient + u_lightColor * diffuse);
    vec3 rgb = mix(lit, base.rgb, u_unlit) + v_emission;
    if (u_fog.z > 0.5) {
        float f = clamp((v_distance - u_fog.x) / max(u_fog.y - u_fog.x, 0.0001), 0.0, 1.0);
        rgb = mix(rgb, u_fogColor, f);
    }
    o_color = vec4(rgb, base.a);
}
)";

// Serves world quads, UI and overlay alike; only u_matrix differs between them. a_fill passes
// through interpolated, so each fragment knows its place inside the whole item even when that item
// was cut into several quads.
constexpr const char* kQuadVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_fill; // local x, local y (up), method code, amount
uniform mat4 u_matrix;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_fill;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_fill = a_fill;
    gl_Position = u_matrix * vec4(a_position, 1.0);
}
)";

// Draws textured, tinted quads and discards what a partial fill leaves out. The code is taken
// apart with integer divisions: 6 gives method 6 - 1 * 4 = 2 (vertical) and from-the-end 1 - 0 * 2
// = 1, so t becomes 1 - t. A code of 0 skips all of this. The radial branch returns early because
// it has already turned its angle round for from-the-end fills.
constexpr const char* kQuadFragment = R"(
in vec2 v_uv;
in vec4 v_color;
in vec4 v_fill;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    // code: method (1 horizontal, 2 vertical, 3 radial) + 4 * from the end + 8 * radial origin
    int code = int(v_fill.z + 0.5);
    if (code != 0) {
        int method = code - (code / 4) * 4;
        bool fromEnd = (code / 4) - (code / 8) * 2 == 1;
        float t;
        if (method == 1) t = v_fill.x;
        else if (method == 2) t = v_fill.y;
        else {
            vec2 d = v_fill.xy - vec2(0.5);
            // 0 at the origin (top, right, bottom, left), growing clockwise
            t = fract(atan(d.x, d.y) / 6.2831853 - float(code / 8) * 0.25 + 2.0);
            if (fromEnd) t = fract(1.0 - t);
            if (t > v_fill.w || v_fill.w <= 0.0) discard;
            o_color = texture(u_texture, v_uv) * v_color;
            return;
        }
        if (fromEnd) t = 1.0 - t;
        if (t > v_fill.w || v_fill.w <= 0.0) discard;
    }
    o_color = texture(u_texture, v_uv) * v_color;
}
)";

// The kept 3D view read into the frame: samples averaged as a blit's resolve does, or
// pixels copied.
constexpr const char* kResolveVertex = R"(
void main() {
    // one triangle over the whole viewport; the scissor cuts it to the box
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    gl_Position = vec4(p, 0.0, 1.0);
}
)";
// Reads the samples at the same pixel position it writes, so the kept 3D target and the frame must
// have the same size. u_samples must equal the texture's sample count: too few would leave edges
// half averaged, too many would read samples that do not exist.
constexpr const char* kResolveFragment = R"(
uniform sampler2DMS u_scene;
uniform int u_samples;
out vec4 o_color;
void main() {
    ivec2 at = ivec2(gl_FragCoord.xy);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < u_samples; ++i) sum += texelFetch(u_scene, at, i);
    o_color = sum / float(u_samples);
}
)";
// The single-sampled counterpart: an exact texel fetch, with no filtering and no coordinates to
// scale, which again relies on both targets having the same size.
constexpr const char* kCopyFragment = R"(
uniform sampler2D u_scene;
out vec4 o_color;
void main() { o_color = texelFetch(u_scene, ivec2(gl_FragCoord.xy), 0); }
)";

// One mesh draw as the GPU reads it: seven vec4s for attributes 3 to 9, the matrix taking four of
// them. It holds floats alone, since frames are compared with memcmp. uvTransform must stay last
// with the offset at its end, because Scrolled compares all the bytes before the offset in one go.
struct Instance {
    glm::mat4 model;
    glm::vec4 color;
    glm::vec4 emission;
    glm::vec4 uvTransform; // tiling xy, offset zw
};

// Four of these make a quad, in the order top left, top right, bottom right, bottom left, which
// the shared index buffer counts on. Like Instance it is floats alone, so that unchanged quads are
// found by comparing bytes.
struct QuadVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
    glm::vec4 fill;
};

// The GL side of one mesh asset. version is the asset version last uploaded; Mesh uploads again
// when the asset's version differs from it.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    uint32_t version = 0;
};

// The GL side of one sprite. A texture name of 0 means none was made yet, which SpriteTexture
// checks apart from the version.
struct GpuTexture {
    GLuint texture = 0;
    uint32_t version = 0;
};

// The low 22 bits of a key hold the draw's index, so 4194303 is the highest index that fits. Draw
// stops its loop there, as a larger index would spill into the sort bits.
constexpr uint64_t kIndexMask = (uint64_t(1) << 22) - 1; // draws per frame a sort key can hold

// Worked out once per draw while the sort keys are made, then read again when batches form. The
// ids are held in full here, whereas the keys keep only their low bits.
struct DrawProps {
    uint32_t mesh, sprite;
    bool unlit, transparent, mirrored;
};

// A run of neighbouring instances drawn by one call; first and count index the sorted instance
// list. Equality covers the run as well as the state, so equal batch lists in two frames mean that
// instance k belongs to the same mesh and texture in both.
struct MeshBatch {
    uint32_t mesh, sprite;
    bool unlit, transparent, mirrored;
    uint32_t first, count;
    bool operator==(const MeshBatch&) const = default;
};

// A run of consecutive quads that share all their GL state. Unclipped batches carry a zero
// scissor, so comparing every field between frames gives no false differences.
struct QuadBatch {
    GLuint texture;
    GLuint sampler;
    bool world;
    bool depth; // tested against the scene's depth
    bool clipped;
    glm::ivec4 scissor; // GL space
    uint32_t firstQuad, quadCount;
    bool operator==(const QuadBatch&) const = default;
};

// What the 3D view draws with besides its instances and quads; all floats, so
// frames compare byte for byte.
struct SceneUniforms {
    glm::mat4 viewProj;
    glm::vec4 sky;
    glm::vec3 cameraPos, toLight, lightColor, ambient, fogColor, fog;
    // A float and not a bool: a bool would leave padding bytes at the end of the struct, whose
    // values are undefined and would upset the memcmp.
    float mirrored;
};

// The pixels a quad's corners touch, a pixel wider all round for filtering.
PixelBox QuadBox(const QuadVertex* v, glm::ivec2 size) {
    float lx = v[0].position.x, hx = lx, ly = v[0].position.y, hy = ly;
    // All four corners are looked at, because a rotated quad can have its extremes at any of them.
    for (int i = 1; i < 4; ++i) {
        lx = std::min(lx, v[i].position.x), hx = std::max(hx, v[i].position.x);
        ly = std::min(ly, v[i].position.y), hy = std::max(hy, v[i].position.y);
    }
    return PaddedBox(lx, ly, hx, hy, size);
}

// The pixels a box in a model's space covers on screen; the whole target when a
// corner lies behind the camera.
PixelBox ProjectedBox(const glm::vec3& lo, const glm::vec3& hi, const glm::mat4& toClip, glm::ivec2 size) {
    float lx = 1e30f, hx = -1e30f, ly = 1e30f, hy = -1e30f;
    // The three bits of c pick low or high on each axis, so 0 to 7 visits all eight corners: c = 5
    // takes hi.x, lo.y and hi.z.
    for (int c = 0; c < 8; ++c) {
        const glm::vec4 p = toClip * glm::vec4(c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z, 1.f);
        // Dividing by a w near zero or below it would throw the point far off or mirror it, giving
        // a box that misses what is drawn. Covering the whole target costs time but leaves nothing
        // stale.
        if (p.w <= 1e-5f) return {0, 0, size.x, size.y};
        // Clip space runs from -1 to 1 with y up, pixels from the top left with y down. On an 800
        // by 600 target, x = 0.5 lands at 600 and y = 0.5 at 150.
        const float x = (p.x / p.w * 0.5f + 0.5f) * float(size.x), y = (0.5f - p.y / p.w * 0.5f) * float(size.y);
        lx = std::min(lx, x), hx = std::max(hx, x), ly = std::min(ly, y), hy = std::max(hy, y);
    }
    return PaddedBox(lx, ly, hx, hy, size);
}

// Bounds the quad by an axis-aligned box in world space and projects that. For a slanted quad the
// result is larger than needed, which costs a few pixels but cannot miss any.
PixelBox ProjectedQuadBox(const QuadVertex* v, const glm::mat4& viewProj, glm::ivec2 size) {
    glm::vec3 lo = v[0].position, hi = v[0].position;
    for (int i = 1; i < 4; ++i) lo = glm::min(lo, v[i].position), hi = glm::max(hi, v[i].position);
    return ProjectedBox(lo, hi, viewProj, size);
}

// The overlap of two GL scissors given as x, y, width, height: {0, 0, 100, 50} with {80, 10, 100,
// 100} gives {80, 10, 20, 40}. Sizes stop at 0 when the two do not meet, since glScissor rejects
// negative ones.
glm::ivec4 ClipScissor(const glm::ivec4& a, const glm::ivec4& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.z, b.x + b.z), y1 = std::min(a.y + a.w, b.y + b.w);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Returns a shader the caller owns, or 0 with the log in `error`. The header goes in as the first
// source string because #version has to come before everything else, and the bodies carry none.
GLuint Compile(GLenum type, const char* header, const char* body, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* parts[2] = {header, body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Returns a program the caller owns, or 0 with `error` filled and nothing left behind. The same
// header goes to both stages, so their versions agree.
GLuint Link(const char* header, const char* vs, const char* fs, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, header, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, header, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here; GL frees them together with the program,
    // so there is nothing else to keep track of.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("program: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

glm::vec4 ToVec(Color c) { return {c.r, c.g, c.b, c.a}; }

// Takes rectangles as x, y, width, height. The comparisons are strict, so rectangles that only
// share an edge do not count: {0, 0, 10, 10} and {10, 0, 5, 5} give false.
bool Intersect(const glm::vec4& a, const glm::vec4& b) {
    return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

} // namespace

// Holds the GL object names and the state carried from frame to frame. A name of 0 stands for "not
// made", and Release, DeleteKept and DeleteOffscreen bring the names back to 0 so that later calls
// can tell.
struct GLRenderer::Impl {
    RenderAssets& assets;
    bool ready = false;
    Window* window = nullptr;
    GLuint fbo = 0, colorRb = 0, depthRb = 0;
    glm::ivec2 offscreenSize{0};

    // Kept between frames, so a frame draws again only what changed: the 3D view in a
    // target of its own (multisampled for the window) and the composed frame
    // (`frameFbo` for the window, the offscreen target itself offscreen), which a
    // changed box of the 3D view is resolved into and the UI drawn over.
    bool retained = false; // offscreen targets keep frames only when asked
    // The sample count the kept 3D target was made with, 0 for single-sampled. DeleteKept reads it
    // to know what kind of object sceneDepth is, so it may change only after the old targets are
    // gone.
    int sceneSamples = 0;
    // sceneColor and sceneDepth name either textures or renderbuffers, depending on sceneTextures
    // and sceneSamples. The two kinds have separate name spaces in GL, so deleting by the wrong
    // call would hit an unrelated object.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    bool sceneTextures = false; // the 3D view is drawn into textures, read into the frame by a draw
    int windowSamples = -1;     // SetWindowSamples; below 0: chosen by the driver
    bool cpuDriver = false;     // the GL driver draws on the CPU
    GLuint frameFbo = 0, frameColor = 0;
    // The window shows parts of its back buffer: the composed frame is kept there, and
    // only the boxes a frame drew are shown.
    bool showsParts = false;
    // Turns off both the texture targets and showing the window by parts. EnsureKept also sets it
    // when texture targets turn out not to work, so that later frames do not try them again.
    bool plainPaths = false; // SetPlainPaths
    // Makes the next Present show the whole window: set when the targets are new or a frame was
    // drawn without tracking its boxes, when shownBoxes does not tell the full story.
    bool showAll = false;
    // Gathers boxes over every Draw since the last Present, which clears it.
    BoxSet shownBoxes;
    glm::ivec2 keptSize{0};
    bool keptValid = false;      // the kept targets hold the last frame's pictures
    bool presentPending = false; // the window has not shown the composed frame yet
    bool uploaded = false;       // a mesh or texture went to GL during this frame
    // This and the lists below describe the picture in the kept targets. They mean something only
    // while keptValid is true.
    SceneUniforms prevUniforms{};
    std::vector<Instance> prevInstances;
    std::vector<MeshBatch> prevMeshBatches;
    std::vector<QuadVertex> prevQuadVerts;
    std::vector<QuadBatch> prevQuadBatches;
    size_t prevWorldBatches = 0, prevWorldQuads = 0;
    bool prevOverlay = false;
    // What this frame draws again, and each batch's screen box, so a pass over a
    // small box skips the batches outside it.
    BoxSet sceneBoxes, scrollBoxes, scrollKept, dirtyBoxes;
    std::vector<char> scrolledBatch; // by batch: holds a mesh whose texture only scrolled
    uint8_t stencilMark = 255;        // the last box's stencil value; 255: clear it before the next
    std::vector<PixelBox> meshBatchBoxes, quadBatchBoxes;
    std::vector<TexelEdges> texelEdges; // by sprite: where nearest textures change texel

    GLuint litProgram = 0, quadProgram = 0;
    gl::ContextVersion glVersion;
    // The kept 3D view read into the frame by a draw instead of a blit: a blit is a pass
    // of its own in a software driver, each changed box costing one, where draws into
    // the frame all go in one. 0: by blits.
    GLuint resolveProgram = 0, copyProgram = 0, resolveVao = 0;
    // The location of u_samples in resolveProgram, not a sample count.
    GLint resolveSamples = -1;
    struct {
        GLint viewProj, cameraPos, texture, toLight, lightColor, ambient, unlit, fogColor, fog, textured;
    } lit{};
    struct {
        GLint matrix, texture;
    } quad{};

    GLuint instanceVbo = 0;
    // In bytes, like quadVboCapacity. Both grow to at least double when a frame does not fit, so a
    // slowly growing scene does not change the size every frame.
    size_t instanceCapacity = 0;
    GLuint quadVao = 0, quadVbo = 0, quadEbo = 0;
    GLuint overlayVao = 0, overlayVbo = 0, overlayEbo = 0;
    size_t quadVboCapacity = 0;
    uint32_t quadIndexCapacity = 0; // quads the index buffer covers
    // A bound sampler object overrides the filtering and wrapping stored in a texture. One sprite
    // can therefore repeat on a mesh and clamp on a quad without a second texture.
    GLuint samplerAtlasMip = 0, samplerAtlas = 0, samplerNearest = 0, samplerClamp = 0, samplerRepeat = 0, samplerRepeatNearest = 0;

    // Indexed by the asset handle's id, as sprites is, and grown on demand to the number of
    // assets.
    std::vector<GpuMesh> meshes;
    std::vector<GpuTexture> sprites;
    std::vector<std::pair<uint32_t, GLuint>> atlases; // atlas id -> texture

    // per-frame scratch, kept between frames
    std::vector<uint64_t> keys;
    std::vector<DrawProps> props; // by draw index
    std::vector<Instance> instances;
    std::vector<MeshBatch> meshBatches;
    std::vector<QuadVertex> quadVerts;
    std::vector<QuadVertex> overlayVerts;
    std::vector<QuadBatch> quadBatches;
    std::vector<TextLine> lines;

    explicit Impl(RenderAssets& a) : assets(a) {}

    ~Impl() { Release(true); }

    // Forgets every GL object; deletes them only while their context lives, since a
    // lost context took them along and their names may be reused by the next one.
    void Release(bool deleteThem) {
        if (ready && deleteThem) {
            for (auto& m : meshes) {
                glDeleteVertexArrays(1, &m.vao);
                glDeleteBuffers(1, &m.vbo);
                glDeleteBuffers(1, &m.ebo);
            }
            for (auto& t : sprites)
                if (t.texture) glDeleteTextures(1, &t.texture);
            for (auto& a : atlases) glDeleteTextures(1, &a.second);
            GLuint samplers[] = {samplerAtlasMip, samplerAtlas, samplerNearest, samplerClamp, samplerRepeat, samplerRepeatNearest};
            glDeleteSamplers(6, samplers);
            glDeleteBuffers(1, &instanceVbo);
            glDeleteVertexArrays(1, &quadVao);
            glDeleteBuffers(1, &quadVbo);
            glDeleteBuffers(1, &quadEbo);
            glDeleteVertexArrays(1, &overlayVao);
            glDeleteBuffers(1, &overlayVbo);
            glDeleteBuffers(1, &overlayEbo);
            glDeleteProgram(litProgram);
            glDeleteProgram(quadProgram);
            if (resolveProgram) glDeleteProgram(resolveProgram);
            if (copyProgram) glDeleteProgram(copyProgram);
            if (resolveVao) glDeleteVertexArrays(1, &resolveVao);
            DeleteOffscreen();
            DeleteKept();
        }
        // The lists are emptied even when the GL objects went with their context. With no names
        // and versions left, each asset is uploaded again the first time it is drawn.
        meshes.clear();
        sprites.clear();
        atlases.clear();
        litProgram = quadProgram = 0;
        resolveProgram = copyProgram = resolveVao = 0;
        resolveSamples = -1;
        instanceVbo = quadVao = quadVbo = quadEbo = 0;
        overlayVao = overlayVbo = overlayEbo = 0;
        instanceCapacity = quadVboCapacity = 0;
        quadIndexCapacity = 0;
        samplerAtlasMip = samplerAtlas = samplerNearest = samplerClamp = samplerRepeat = samplerRepeatNearest = 0;
        fbo = colorRb = depthRb = 0;
        offscreenSize = {0, 0};
        sceneFbo = sceneColor = sceneDepth = frameFbo = frameColor = 0;
        keptSize = {0, 0};
        keptValid = false;
        ready = false;
    }

    // Frees the kept 3D target and the window's composed frame, and forgets that they held a
    // picture. It picks the delete call from sceneTextures and sceneSamples as they were when the
    // targets were made, so call it before changing either.
    void DeleteKept() {
        const GLuint fbos[] = {sceneFbo, frameFbo};
        for (GLuint f : fbos)
            if (f) glDeleteFramebuffers(1, &f);
        if (sceneColor) sceneTextures ? glDeleteTextures(1, &sceneColor) : glDeleteRenderbuffers(1, &sceneColor);
        if (sceneDepth)
            sceneTextures && sceneSamples > 1 ? glDeleteTextures(1, &sceneDepth) : glDeleteRenderbuffers(1, &sceneDepth);
        if (frameColor) glDeleteRenderbuffers(1, &frameColor);
        sceneFbo = sceneColor = sceneDepth = frameFbo = frameColor = 0;
        sceneTextures = false;
        showsParts = false;
        keptSize = {0, 0};
        keptValid = false;
        stencilMark = 255; // a new stencil holds anything
    }

    // The offscreen target wins over a window when both are set, here as in FrameTarget and
    // TargetSize.
    bool KeepsFrames() const { return fbo ? retained : window != nullptr; }
    // Where the composed frame lives: the offscreen target, the window's kept frame, or
    // (when that could not be made) the window itself.
    GLuint FrameTarget() const { return fbo ? fbo : frameFbo; }

    // Allocates storage and leaves the renderbuffer bound. Sample counts of 0 and 1 both give
    // plain storage.
    static GLuint Renderbuffer(int samples, GLenum format, glm::ivec2 size) {
        GLuint rb = 0;
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        if (samples > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.x, size.y);
        else glRenderbufferStorage(GL_RENDERBUFFER, format, size.x, size.y);
        return rb;
    }
    // A texture the 3D view is drawn into, multisampled with fixed sample positions
    // (as a renderbuffer's) for samples > 1.
    GLuint SceneTexture(int samples, GLenum format, glm::ivec2 size) const {
        GLuint t = 0;
        glGenTextures(1, &t);
        if (samples <= 1) {
            glBindTexture(GL_TEXTURE_2D, t);
            glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST); // one level: complete
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glBindTexture(GL_TEXTURE_2D, 0);
            return t;
        }
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, t);
#if GR_GL_EPOXY
        // OpenGL ES has only the immutable-storage call for multisampled textures, while the other
        // one is part of desktop OpenGL 3.2. GL_TRUE asks for fixed sample positions in both.
        if (glVersion.es) glTexStorage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, format, size.x, size.y, GL_TRUE);
        else glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, format, size.x, size.y, GL_TRUE);
#endif
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
        return t;
    }
    // Leaves `fb` bound, which callers must allow for. A depth of 0 attaches none, as for the
    // composed frame, where the UI is drawn without depth testing.
    static bool Attach(GLuint fb, GLuint color, GLuint depth, GLenum depthAttachment = GL_DEPTH_ATTACHMENT) {
        glBindFramebuffer(GL_FRAMEBUFFER, fb);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        if (depth) glFramebufferRenderbuffer(GL_FRAMEBUFFER, depthAttachment, GL_RENDERBUFFER, depth);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    // The 3D view's targets as textures, read back by a draw: a multisampled colour and
    // depth, or a plain colour over a depth renderbuffer.
    bool MakeSceneTextures(int samples, glm::ivec2 size) {
        const bool multi = samples > 1;
        const GLenum target = multi ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
        // Set before anything is made: if a later step fails, EnsureKept calls DeleteKept, which
        // must already know that these names are textures.
        sceneTextures = true;
        sceneColor = SceneTexture(samples, GL_RGBA8, size);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, sceneColor, 0);
        if (multi) {
            sceneDepth = SceneTexture(samples, GL_DEPTH24_STENCIL8, size);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, target, sceneDepth, 0);
        } else {
            // Nothing reads the depth in a shader, so a renderbuffer will do here. DeleteKept
            // mirrors this choice: the depth is a texture only with more than one sample.
            sceneDepth = Renderbuffer(0, GL_DEPTH24_STENCIL8, size);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
        }
        // Storage that GL refused shows up as an error, and attachments it cannot draw into as an
        // incomplete status. Either one sends EnsureKept back to renderbuffers and blits.
        return glGetError() == GL_NO_ERROR && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    // The kept targets for this size. The window's 3D view is multisampled here (its
    // own surface is not), so the UI and the frames that change nothing skip the
    // multisampled work; except under a driver that draws on the CPU, where every
    // sample is the CPU's work: there it is single-sampled, as offscreen captures are.
    bool EnsureKept(glm::ivec2 size) {
        // Offscreen targets keep 0, which means single-sampled.
        int samples = 0;
        if (!fbo) {
            GLint most = 0;
            glGetIntegerv(GL_MAX_SAMPLES, &most);
            // An explicit SetWindowSamples value comes first, then 0 for CPU drivers, then the
            // default of 4, all capped by the driver's limit. With a limit of 2 the default gives
            // 2; a request for 1 becomes 0 on the next line, as one sample is no multisampling.
            samples = std::min(windowSamples >= 0 ? windowSamples : cpuDriver ? 0 : kWindowSamples, int(most));
            if (samples < 2) samples = 0;
        }
        const bool parts = !plainPaths && !fbo && window && window->ShowsParts();
        // The targets are used again only if size, sample count and way of presenting all still
        // match. For a window that means either showing parts, with no composed-frame object, or
        // having one; a change between the two makes everything anew.
        if (sceneFbo && keptSize == size && samples == sceneSamples && (fbo || (parts ? showsParts : frameFbo != 0)))
            return true;
        DeleteKept();
        // Assigned after DeleteKept, which still needed the old count to delete the old depth.
        sceneSamples = samples;
        glGenFramebuffers(1, &sceneFbo);
        // the stencil marks where a scrolled texture was drawn again, for what blends over it
        bool ok = false;
        // Reading the target by a draw needs the program that fits its kind: the averaging one for
        // several samples, the copying one otherwise. If that program could not be built, the
        // renderbuffer path below is taken.
        if (!plainPaths && (samples > 1 ? resolveProgram : copyProgram) != 0) {
            ok = MakeSceneTextures(samples, size);
            if (!ok) {
                Log::Warning("the 3D view cannot be drawn into textures here; it is resolved by blits");
                DeleteKept();
                plainPaths = true;
                // DeleteKept also removed the framebuffer, so a new one is needed before the
                // renderbuffers can be attached.
                sceneSamples = samples;
                glGenFramebuffers(1, &sceneFbo);
            }
        }
        if (!sceneTextures) {
            sceneColor = Renderbuffer(samples, GL_RGBA8, size);
            sceneDepth = Renderbuffer(samples, GL_DEPTH24_STENCIL8, size);
            ok = Attach(sceneFbo, sceneColor, sceneDepth, GL_DEPTH_STENCIL_ATTACHMENT);
        }
        // Offscreen frames are composed in the offscreen target, and a window that shows parts
        // composes in its back buffer. Only the remaining case, a window that swaps, needs a
        // separate frame to hold the picture.
        if (ok && !fbo && !parts) {
            glGenFramebuffers(1, &frameFbo);
            frameColor = Renderbuffer(0, GL_RGBA8, size);
            ok = Attach(frameFbo, frameColor, 0);
        }
        // The set-up steps above leave their own framebuffers bound, so the frame's target is
        // bound again for the caller.
        glBindFramebuffer(GL_FRAMEBUFFER, FrameTarget());
        if (!ok) {
            Log::Error("kept frame targets incomplete; drawing every frame in full");
            // With the names back at 0, FrameTarget is again the window or the offscreen target,
            // and Draw takes the path that draws everything straight into it. The next Draw tries
            // to make the targets again.
            DeleteKept();
            return false;
        }
        keptSize = size;
        showsParts = parts;
        // What the window shows has nothing to do with the new targets, so the first frame has to
        // be shown as a whole.
        showAll = true;
        return true;
    }
    static constexpr int kWindowSamples = 4;

    // The kept 3D view into the bound target, inside `box` (GL space): its samples
    // averaged, or its pixels copied.
    void ResolveBox(const glm::ivec4& box) {
        // The caller must have bound the destination and set a viewport over the whole target,
        // because the triangle is sized to the viewport and the shader addresses texels by window
        // position.
        const bool multi = sceneSamples > 1;
        // The resolved pixel has to replace what is there. Blending, or a depth, cull or stencil
        // test left on by an earlier pass, could mix it with the old picture or drop it.
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_STENCIL_TEST);
        glEnable(GL_SCISSOR_TEST);
        glScissor(box.x, box.y, box.z, box.w);
        glUseProgram(multi ? resolveProgram : copyProgram);
        if (multi) glUniform1i(resolveSamples, sceneSamples);
        glActiveTexture(GL_TEXTURE0);
        const GLenum target = multi ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
        glBindTexture(target, sceneColor);
        // A mipmapping sampler left from an earlier draw would override the texture's own nearest
        // filter. This texture has one level, so it would count as incomplete and fetches from it
        // would be undefined.
        glBindSampler(0, 0);
        // The vertex shader derives its corners from gl_VertexID and reads no attributes, but a
        // core profile still refuses to draw without a vertex array bound.
        glBindVertexArray(resolveVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        // Unbound at once, so the texture is not still bound for reading when the 3D view is next
        // drawn into it.
        glBindTexture(target, 0);
        glDisable(GL_SCISSOR_TEST);
    }

    void DeleteOffscreen() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (colorRb) glDeleteRenderbuffers(1, &colorRb);
        if (depthRb) glDeleteRenderbuffers(1, &depthRb);
        fbo = colorRb = depthRb = 0;
        offscreenSize = {0, 0};
        // Offscreen, the composed frame lived in the target just deleted, so the next frame has
        // nothing to build on.
        keptValid = false;
    }

    GLuint MakeSampler(GLint minFilter, GLint magFilter, GLint wrap) {
        GLuint s = 0;
        glGenSamplers(1, &s);
        glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, minFilter);
        glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, magFilter);
        glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
        glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
        return s;
    }

    glm::ivec2 TargetSize() const {
        if (fbo) return offscreenSize;
        if (window) return window->DrawableSize();
        return {0, 0};
    }

    // Returns the GL mesh for a handle, uploading it if it is new or its version changed, or null
    // for an invalid handle. The pointer goes into a vector that a later call may resize, so do
    // not hold it across calls.
    const GpuMesh* Mesh(MeshHandle h) {
        if (!assets.meshes.Valid(h)) return nullptr;
        if (meshes.size() < assets.meshes.Count()) meshes.resize(assets.meshes.Count());
        GpuMesh& g = meshes[h.id];
        uint32_t version = assets.meshes.Version(h);
        if (g.version == version) return &g;
        const MeshData& data = assets.meshes.Get(h);
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ebo);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<void*>(offsetof(MeshVertex, position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
            // Only enabling and the per-instance divisor are recorded here. The pointers for
            // attributes 3 to 9 depend on where a batch starts, so drawMeshes sets them before
            // each draw.
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            for (int i = 0; i < 7; ++i) {
                glEnableVertexAttribArray(GLuint(3 + i));
                glVertexAttribDivisor(GLuint(3 + i), 1);
            }
        }
        // A changed mesh can look different while its instances compare equal byte for byte. This
        // flag makes Draw redraw the 3D view in full for such a frame.
        uploaded = true;
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                     GL_STATIC_DRAW);
        // The element buffer binding belongs to the bound vertex array, hence the
        // glBindVertexArray above; without it the indices would attach to whatever array was bound
        // last.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)), data.indices.data(),
                     GL_STATIC_DRAW);
        g.indexCount = GLsizei(data.indices.size());
        g.version = version;
        return &g;
    }

    // Returns the sprite's texture, uploading it if it is new or changed; an invalid handle falls
    // back to the built-in white one. An upload leaves the texture bound to the active unit, so
    // callers bind the result themselves in any case.
    GLuint SpriteTexture(SpriteHandle h) {
        uint32_t id = assets.sprites.Valid(h) ? h.id : uint32_t(BuiltinSprite::White);
        if (sprites.size() < assets.sprites.Count()) sprites.resize(assets.sprites.Count());
        GpuTexture& t = sprites[id];
        const Sprite& s = assets.sprites.Get(SpriteHandle(id));
        if (t.texture && t.version == s.version) return t.texture;
        if (!t.texture) glGenTextures(1, &t.texture);
        uploaded = true;
        glBindTexture(GL_TEXTURE_2D, t.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const Image& img = s.image;
        static const uint8_t white[4] = {255, 255, 255, 255};
        // An image without pixels becomes a single white texel, so whatever uses it shows its
        // plain colour instead of sampling an incomplete texture.
        bool empty = img.Empty();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, empty ? 1 : img.width, empty ? 1 : img.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, empty ? white : img.pixels.data());
        // Smooth sprites use samplers that read mipmaps, so the levels are rebuilt after every
        // upload; old ones would show the previous image at a distance.
        glGenerateMipmap(GL_TEXTURE_2D);
        t.version = s.version;
        return t.texture;
    }

    // Makes a texture once per atlas id and returns the same one from then on. There is no version
    // check, so pixels changed under an existing id would not reach the GPU.
    GLuint AtlasTexture(const Font::Atlas& atlas) {
        for (const auto& a : atlases)
            if (a.first == atlas.id) return a.second;
        GLuint tex = 0;
        uploaded = true;
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        // One byte per pixel means rows need not be a multiple of four long. With GL's default
        // alignment of 4, a row 5 bytes wide would be read as 8 and the glyphs would come out
        // sheared.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                     atlas.alpha.data());
        // white glyphs whose coverage is the alpha, so the quad shader needs no text mode
        // (one parameter at a time: OpenGL ES has no GL_TEXTURE_SWIZZLE_RGBA)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        // Mipmaps keep distant world labels legible; the atlas pads its glyphs so
        // the first levels do not bleed one glyph into the next.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, Font::kAtlasMipLevels);
        glGenerateMipmap(GL_TEXTURE_2D);
        atlases.push_back({atlas.id, tex});
        return tex;
    }

    // Reads a sprite's texel edges once per image version and keeps them. The reference points
    // into a vector that grows on demand, so use it before asking for another sprite.
    const TexelEdges& EdgesOf(uint32_t sprite) {
        if (texelEdges.size() <= sprite) texelEdges.resize(sprite + 1);
        TexelEdges& e = texelEdges[sprite];
        const Sprite& s = assets.sprites.Get(SpriteHandle(sprite));
        if (e.version != s.version) {
            e.Read(s.image);
            e.version = s.version;
        }
        return e;
    }

    // Adds where a mesh instance whose repeating texture only slid (nothing else
    // changed) looks different; false when that takes its whole box.
    bool Scrolled(const MeshBatch& b, const MeshData& mesh, const Instance& now, const Instance& was,
                  const glm::mat4& viewProj, const glm::vec3& eye, bool perspective, glm::ivec2 size, BoxSet& out) {
        // The compared bytes run through the model, colour, emission and tiling, 96 + 8 = 104 of
        // the 112, leaving only the offset free to differ. Transparent meshes are refused, as
        // drawing them again over the kept picture would blend them twice.
        if (b.transparent || std::memcmp(&now, &was, offsetof(Instance, uvTransform) + 2 * sizeof(float)) != 0)
            return false;
        if (b.sprite == uint32_t(BuiltinSprite::White)) return true; // untextured: the offset is never read
        // With smooth filtering, sliding the texture changes nearly every pixel and not just those
        // at texel edges, so finding the edges would gain nothing.
        if (assets.sprites.Get(SpriteHandle(b.sprite)).smooth || mesh.indices.size() > kMaxScrolledIndices) return false;
        const glm::mat4 toModel = glm::inverse(now.model);
        const ScrolledMesh s{&mesh,       viewProj * now.model, was.uvTransform, now.uvTransform, &EdgesOf(b.sprite),
                             perspective, glm::vec3(toModel * glm::vec4(eye, 1.f)), sceneSamples > 1 ? 0.5f : 0.f};
        AddScrolledBoxes(s, size, out);
        return true;
    }
    // That is 256 triangles, three indices each.
    static constexpr size_t kMaxScrolledIndices = 3 * 256; // bigger meshes redraw their box

    // Each batch's screen box, for passes over part of the target.
    void BatchBoxes(const glm::mat4& viewProj, size_t worldBatches, glm::ivec2 size) {
        // Must run after the frame's batches are complete and before any pass that skips batches
        // by box, since those passes index these lists by batch number. A batch's box is the union
        // of the boxes of everything in it.
        meshBatchBoxes.resize(meshBatches.size());
        for (size_t i = 0; i < meshBatches.size(); ++i) {
            const MeshBatch& b = meshBatches[i];
            const MeshData& data = assets.meshes.Get(MeshHandle(b.mesh));
            PixelBox box;
            for (uint32_t k = b.first; k < b.first + b.count; ++k)
                box.Add(ProjectedBox(data.boundsMin, data.boundsMax, viewProj * instances[k].model, size));
            meshBatchBoxes[i] = box;
        }
        quadBatchBoxes.resize(quadBatches.size());
        for (size_t i = 0; i < quadBatches.size(); ++i) {
            const QuadBatch& b = quadBatches[i];
            PixelBox box;
            for (uint32_t q = b.firstQuad; q < b.firstQuad + b.quadCount; ++q) {
                const QuadVertex* v = &quadVerts[size_t(q) * 4];
                // World batches come first in the list and need projecting. UI quads are already
                // in pixels.
                box.Add(i < worldBatches ? ProjectedQuadBox(v, viewProj, size) : QuadBox(v, size));
            }
            quadBatchBoxes[i] = box;
        }
    }

    GLuint SpriteSampler(SpriteHandle h) const {
        return assets.sprites.Get(h).smooth ? samplerClamp : samplerNearest;
    }

    // ---- quads ----
    struct QuadState {
        GLuint texture, sampler;
        bool world, depth, clipped;
        glm::ivec4 scissor;
    };

    // Appends a quad and widens the last batch if the state is the same. Only the last batch is
    // tried, because joining an earlier one would change the drawing order, and blended quads
    // depend on it. Quads A, A, B, A thus give three batches.
    void PushQuad(const QuadState& s, const QuadVertex (&v)[4]) {
        uint32_t index = uint32_t(quadVerts.size() / 4);
        quadVerts.insert(quadVerts.end(), v, v + 4);
        if (!quadBatches.empty()) {
            QuadBatch& b = quadBatches.back();
            if (b.texture == s.texture && b.sampler == s.sampler && b.world == s.world && b.depth == s.depth &&
                b.clipped == s.clipped &&
                (!s.clipped || b.scissor == s.scissor) && b.firstQuad + b.quadCount == index) {
                ++b.quadCount;
                return;
            }
        }
        quadBatches.push_back({s.texture, s.sampler, s.world, s.depth, s.clipped, s.scissor, index, 1});
    }

    // `right` and `up` are half extents from the centre, so the quad spans twice each. uv is left,
    // top, right, bottom.
    void PushBillboard(const QuadState& s, glm::vec3 centre, glm::vec3 right, glm::vec3 up, glm::vec4 color,
                       glm::vec4 uv) {
        QuadVertex v[4] = {
            {centre - right + up, {uv.x, uv.y}, color, glm::vec4(0)},
            {centre + right + up, {uv.z, uv.y}, color, glm::vec4(0)},
            {centre + right - up, {uv.z, uv.w}, color, glm::vec4(0)},
            {centre - right - up, {uv.x, uv.w}, color, glm::vec4(0)},
        };
        PushQuad(s, v);
    }

    // A screen rectangle piece: pos/uv corners plus where it sits inside the whole rect.
    void PushUiQuad(const QuadState& s, glm::vec4 pos, glm::vec4 uv, const glm::vec4& whole, glm::vec4 color,
                    float fillCode, float amount) {
        // Gives a corner's place in the whole item from 0 to 1, with y turned upwards for the fill
        // test. In a whole of {100, 50, 200, 40}, the corner (150, 60) becomes (0.25, 0.75). An
        // item without width or height yields 0 and avoids the division.
        auto local = [&](float x, float y) {
            return glm::vec4(whole.z > 0 ? (x - whole.x) / whole.z : 0.f, whole.w > 0 ? 1.f - (y - whole.y) / whole.w : 0.f,
                             fillCode, amount);
        };
        float x0 = pos.x, y0 = pos.y, x1 = pos.x + pos.z, y1 = pos.y + pos.w;
        QuadVertex v[4] = {
            {{x0, y0, 0}, {uv.x, uv.y}, color, local(x0, y0)},
            {{x1, y0, 0}, {uv.z, uv.y}, color, local(x1, y0)},
            {{x1, y1, 0}, {uv.z, uv.w}, color, local(x1, y1)},
            {{x0, y1, 0}, {uv.x, uv.w}, color, local(x0, y1)},
        };
        // The fill coordinates above were taken from the unturned corners, so a partial fill turns
        // together with its item.
        if (uiSin != 0.f || uiCos != 1.f)
            for (auto& q : v) {
                // y grows downwards, so this turns clockwise on screen
                glm::vec2 d = glm::vec2(q.position) - uiPivot;
                // At 90 degrees, sine 1 and cosine 0, a corner 10 to the right of the pivot moves
                // to 10 below it.
                q.position = glm::vec3(uiPivot.x + d.x * uiCos - d.y * uiSin, uiPivot.y + d.x * uiSin + d.y * uiCos, 0);
            }
        PushQuad(s, v);
    }
    // rotation of the UI item being emitted
    glm::vec2 uiPivot{0.f};
    // Draw sets this rotation for each UI item before emitting its quads, and every quad of the
    // item uses it: slices, shadow, outline and glyphs all turn about one pivot.
    float uiSin = 0.f, uiCos = 1.f;

    // The quad vertex attributes of the bound array buffer, into the bound vertex array.
    static void QuadLayout() {
        // Attribute pointers remember the array buffer bound at the time of the call, so both the
        // vertex array and its buffer must be bound first. The locations match those in
        // kQuadVertex.
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, fill)));
    }

    // The overlay's triangles, over everything drawn before them.
    void DrawOverlay(const RenderFrame& frame, const glm::vec4& vp, const glm::ivec4& glVp, const glm::ivec4* limit,
                     RenderStats& stats) {
        // Runs once per Draw: an overlay makes the whole target one dirty box. The vertices are
        // converted to QuadVertex with a zero fill, which turns the fill test off, so the quad
        // program serves here too.
        if (frame.overlayDraws.empty() || frame.overlayVertices.empty()) return;
        overlayVerts.clear();
        for (const OverlayVertex& v : frame.overlayVertices)
            overlayVerts.push_back({{v.position, 0.f}, v.uv, ToVec(v.color), glm::vec4(0)});
        glBindVertexArray(overlayVao);
        glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(overlayVerts.size() * sizeof(QuadVertex)), overlayVerts.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayEbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(frame.overlayIndices.size() * sizeof(uint32_t)),
                     frame.overlayIndices.data(), GL_STREAM_DRAW);
        glUseProgram(quadProgram);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        // Alpha gets its own factors so that drawing over an opaque frame leaves it opaque: 0.5
        // over 1 gives 0.5 + 1 * 0.5 = 1. With the colour factors it would be 0.25 + 0.5 = 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Bottom and top are swapped to put the origin at the top left of the viewport with y
        // growing downwards, as the overlay's positions are given.
        const glm::mat4 ortho = glm::ortho(0.f, vp.z, vp.w, 0.f, -1.f, 1.f);
        glUniformMatrix4fv(quad.matrix, 1, GL_FALSE, &ortho[0][0]);
        glEnable(GL_SCISSOR_TEST);
        const size_t indices = frame.overlayIndices.size();
        for (const OverlayDraw& d : frame.overlayDraws) {
            // Drops draws with an empty clip and those whose index range runs past the list. The
            // sum is made in size_t so that two large 32-bit values cannot wrap round and pass.
            if (d.clip.z <= 0 || d.clip.w <= 0 || size_t(d.firstIndex) + d.indexCount > indices) continue;
            // The clip counts from the top of the viewport, GL's scissor from the bottom of the
            // target. In a viewport 600 high, a clip at y 10 with height 40 starts at 600 - 10 -
            // 40 = 550, plus the viewport's own offset.
            glm::ivec4 sc(glVp.x + int(std::floor(d.clip.x)), glVp.y + int(std::floor(vp.w - d.clip.y - d.clip.w)),
                          int(std::ceil(d.clip.z)), int(std::ceil(d.clip.w)));
            if (limit) sc = ClipScissor(sc, *limit);
            glScissor(sc.x, sc.y, sc.z, sc.w);
            glBindTexture(GL_TEXTURE_2D, SpriteTexture(d.sprite));
            glBindSampler(0, SpriteSampler(d.sprite));
            glDrawElements(GL_TRIANGLES, GLsizei(d.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(size_t(d.firstIndex) * sizeof(uint32_t)));
            ++stats.drawCalls;
            stats.triangles += d.indexCount / 3;
        }
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }

    // Grows the shared index buffer to cover at least `quads` quads. The pattern is the same for
    // every quad, so it is written only when the capacity grows and not per frame. A growing call
    // leaves quadVao bound.
    void EnsureQuadIndices(uint32_t quads) {
        if (quads <= quadIndexCapacity) return;
        // Doubles from 1024 upwards: 3000 quads give room for 4096.
        uint32_t cap = std::max<uint32_t>(1024, quadIndexCapacity);
        while (cap < quads) cap *= 2;
        std::vector<uint32_t> idx(size_t(cap) * 6);
        for (uint32_t q = 0; q < cap; ++q) {
            uint32_t b = q * 4;
            uint32_t* o = &idx[size_t(q) * 6];
            // Two triangles that share the first and third corner: quad 2 gets 8, 9, 10 and 8, 10,
            // 11.
            o[0] = b; o[1] = b + 1; o[2] = b + 2; o[3] = b; o[4] = b + 2; o[5] = b + 3;
        }
        glBindVertexArray(quadVao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadEbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
        quadIndexCapacity = cap;
    }
};

GLRenderer::GLRenderer(RenderAssets& assets) : impl_(std::make_unique<Impl>(assets)) {}
GLRenderer::~GLRenderer() = default;

// Needs a current GL context. Returns an empty string on success, or when it has already run, and
// a message otherwise. `ready` is set at the very end, and the other methods do no GL drawing
// until then.
std::string GLRenderer::Init() {
    Impl& m = *impl_;
    if (m.ready) return {};
    const gl::ContextVersion version = gl::CurrentVersion();
    if (!gl::Supported(version)) return "an OpenGL 3.3 or OpenGL ES 3.0 context is required";
    const char* header = gl::ShaderHeader(version);
    std::string error;
    m.litProgram = Link(header, kLitVertex, kLitFragment, error);
    if (!m.litProgram) return error;
    m.quadProgram = Link(header, kQuadVertex, kQuadFragment, error);
    if (!m.quadProgram) return error;
    m.glVersion = version;
    m.cpuDriver = gl::DrawsOnTheCpu(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    {
        // A separate string, because failing here is no reason to fail Init: without these
        // programs the kept 3D view is read by blits. The averaging program is built only if the
        // copying one was, since the vertex array both use is made along with the latter.
        std::string why;
        m.copyProgram = Link(header, kResolveVertex, kCopyFragment, why);
        if (m.copyProgram && gl::ReadsSamples(version))
            m.resolveProgram = Link(gl::SamplesShaderHeader(version), kResolveVertex, kResolveFragment, why);
        for (GLuint p : {m.copyProgram, m.resolveProgram}) {
            if (!p) continue;
            glUseProgram(p);
            glUniform1i(glGetUniformLocation(p, "u_scene"), 0);
        }
        if (m.resolveProgram) m.resolveSamples = glGetUniformLocation(m.resolveProgram, "u_samples");
        if (m.copyProgram) glGenVertexArrays(1, &m.resolveVao);
        if (!why.empty()) Log::Warning("the 3D view is read into the frame by blits: ", why);
    }
    auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    // Filled by position, so the order here must follow the field order of `lit` exactly. A
    // swapped pair would compile and quietly set the wrong uniforms.
    m.lit = {u(m.litProgram, "u_viewProj"), u(m.litProgram, "u_cameraPos"), u(m.litProgram, "u_texture"),
             u(m.litProgram, "u_toLight"),  u(m.litProgram, "u_lightColor"), u(m.litProgram, "u_ambient"),
             u(m.litProgram, "u_unlit"),    u(m.litProgram, "u_fogColor"),   u(m.litProgram, "u_fog"),
             u(m.litProgram, "u_textured")};
    m.quad = {u(m.quadProgram, "u_matrix"), u(m.quadProgram, "u_texture")};
    glUseProgram(m.litProgram);
    // Sampler uniforms stay with the program, so setting them to unit 0 once is enough. All later
    // binds use that unit.
    glUniform1i(m.lit.texture, 0);
    glUseProgram(m.quadProgram);
    glUniform1i(m.quad.texture, 0);

    glGenBuffers(1, &m.instanceVbo);
    glGenVertexArrays(1, &m.quadVao);
    glGenBuffers(1, &m.quadVbo);
    glGenBuffers(1, &m.quadEbo);
    glBindVertexArray(m.quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.quadVbo);
    m.QuadLayout();
    // Also ties the index buffer to quadVao, which drawQuads relies on when it binds only the
    // vertex array.
    m.EnsureQuadIndices(1024);
    glGenVertexArrays(1, &m.overlayVao);
    glGenBuffers(1, &m.overlayVbo);
    glGenBuffers(1, &m.overlayEbo);
    glBindVertexArray(m.overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.overlayVbo);
    // Recorded in overlayVao, which is bound at this point.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.overlayEbo);
    m.QuadLayout();
    // Unbound, so that a later element buffer bind cannot change the overlay's array by accident.
    glBindVertexArray(0);

    // UI text is drawn at about the size its atlas was picked for and reads one level; world
    // labels shrink with distance and use the mipmapped sampler. The repeating pair is for meshes,
    // whose tiling can take uvs outside 0 to 1.
    m.samplerAtlas = m.MakeSampler(GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE);
    m.samplerAtlasMip = m.MakeSampler(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE);
    m.samplerNearest = m.MakeSampler(GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE);
    m.samplerClamp = m.MakeSampler(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE);
    m.samplerRepeat = m.MakeSampler(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT);
    m.samplerRepeatNearest = m.MakeSampler(GL_NEAREST, GL_NEAREST, GL_REPEAT);
    // GL holds errors until they are asked for, so this one check covers the set-up calls above.
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) return "OpenGL error during set-up: " + std::to_string(err);
    m.ready = true;
    return {};
}

// Makes every GL object anew, for a new context or in the current one. The offscreen size is read
// first because Release resets it. Meshes and textures are not uploaded here but when they are
// next drawn.
std::string GLRenderer::Rebuild(bool contextLost) {
    Impl& m = *impl_;
    const glm::ivec2 offscreen = m.offscreenSize;
    m.Release(!contextLost);
    if (std::string error = Init(); !error.empty()) return error;
    if (offscreen.x > 0 && !SetOffscreenTarget(offscreen.x, offscreen.y)) return "cannot make an offscreen framebuffer";
    return {};
}

// The window is borrowed, not owned, and must outlive its use here. Both sets of targets go, since
// an offscreen target would otherwise still take precedence over the window.
void GLRenderer::SetWindowTarget(Window* window) {
    impl_->window = window;
    impl_->DeleteOffscreen();
    impl_->DeleteKept();
}

// Sends drawing to a target of this size instead of the window. False means the renderer is not
// ready, the size is not positive or the framebuffer is incomplete; in that last case no offscreen
// target is left.
bool GLRenderer::SetOffscreenTarget(int width, int height) {
    Impl& m = *impl_;
    if (!m.ready || width <= 0 || height <= 0) return false;
    // Asking for the same size again keeps the target and its picture, so a retained target can be
    // set every frame.
    if (m.fbo && m.offscreenSize == glm::ivec2(width, height)) return true;
    m.DeleteOffscreen();
    glGenFramebuffers(1, &m.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
    glGenRenderbuffers(1, &m.colorRb);
    glBindRenderbuffer(GL_RENDERBUFFER, m.colorRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m.colorRb);
    glGenRenderbuffers(1, &m.depthRb);
    glBindRenderbuffer(GL_RENDERBUFFER, m.depthRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m.depthRb);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!ok) {
        Log::Error("offscreen framebuffer incomplete");
        m.DeleteOffscreen();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    m.offscreenSize = {width, height};
    return true;
}

glm::ivec2 GLRenderer::TargetSize() const { return impl_->TargetSize(); }

// Clears the per-frame statistics but carries the frame count over. It binds the frame as it
// stands now; Draw may replace that target when sizes or settings changed, and binds what it needs
// itself.
void GLRenderer::Begin() {
    uint32_t frames = stats_.frames;
    stats_ = {};
    stats_.frames = frames;
    if (!impl_->ready) return;
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->FrameTarget());
    glm::ivec2 size = impl_->TargetSize();
    glViewport(0, 0, size.x, size.y);
}

// Works in four steps: build the sorted batches and quads on the CPU, upload changed assets, find
// the boxes that differ from the last frame, and draw only those. A view that does not clear and
// cover the whole target skips the comparison and is drawn in full into the frame as it stands.
void GLRenderer::Draw(const RenderFrame& frame) {
    Impl& m = *impl_;
    if (!m.ready) return;
    glm::ivec2 target = m.TargetSize();
    if (target.x <= 0 || target.y <= 0) return;
    const bool kept = m.KeepsFrames() && m.EnsureKept(target);
    m.uploaded = false;

    // Viewport, in target pixels from the top-left.
    glm::vec4 vp = frame.camera.viewport;
    // An empty viewport stands for the whole target.
    if (vp.z <= 0 || vp.w <= 0) vp = {0, 0, float(target.x), float(target.y)};
    // Turns the viewport's origin from top left to GL's bottom left: a view at y 0 with height 200
    // on a target 600 high starts at 400.
    glm::ivec4 glVp(int(std::lround(vp.x)), int(std::lround(float(target.y) - vp.y - vp.w)), int(std::lround(vp.z)),
                    int(std::lround(vp.w)));
    // Only a view of the whole target that clears it replaces the kept pictures;
    // anything else draws straight into the frame as it stands.
    const bool whole = kept && glVp == glm::ivec4(0, 0, target.x, target.y) && frame.camera.clearColor &&
                       frame.camera.clearDepth;
    // Drawing straight into the frame changes it without the kept 3D view or the previous lists
    // knowing, so the next whole view has to start afresh.
    if (!whole) m.keptValid = false;
    // Read after EnsureKept, which may have made or removed the composed frame.
    const GLuint dest = m.FrameTarget();
    // glClear ignores the viewport but obeys the scissor, so the scissor keeps a partial view from
    // wiping the rest of the target.
    auto clearView = [&](GLuint into, const glm::ivec4& at) {
        glBindFramebuffer(GL_FRAMEBUFFER, into);
        glViewport(at.x, at.y, at.z, at.w);
        glEnable(GL_SCISSOR_TEST);
        glScissor(at.x, at.y, at.z, at.w);
        GLbitfield clear = 0;
        if (frame.camera.clearColor) {
            glClearColor(frame.sky.r, frame.sky.g, frame.sky.b, frame.sky.a);
            clear |= GL_COLOR_BUFFER_BIT;
        }
        if (frame.camera.clearDepth) {
            // The depth mask applies to clears as well: with writing off, the depth would not be
            // cleared.
            glDepthMask(GL_TRUE);
            clear |= GL_DEPTH_BUFFER_BIT;
        }
        if (clear) glClear(clear);
        glDisable(GL_SCISSOR_TEST);
    };

    const glm::mat4 viewProj = frame.camera.projection * frame.camera.view;
    const glm::mat3 viewRot(frame.camera.view);
    // The camera's rotation part is orthogonal (possibly mirrored), so its inverse is its transpose.
    const glm::vec3 cameraPos = -(glm::transpose(viewRot) * glm::vec3(frame.camera.view[3]));
    const bool viewMirrored = glm::determinant(viewRot) < 0;
    const glm::vec3 camRight = frame.camera.Right(), camUp = frame.camera.Up();

    // ---- meshes: opaque ones sorted into batches of one mesh, texture and material
    // kind; transparent ones after them, far to near so they blend in order ----
    m.keys.clear();
    // Only grows. Slots of skipped draws keep old values, which does no harm because slots are
    // reached only through the keys.
    if (m.props.size() < frame.meshes.size()) m.props.resize(frame.meshes.size());
    for (size_t i = 0; i < frame.meshes.size() && i <= kIndexMask; ++i) {
        const MeshDraw& d = frame.meshes[i];
        if (!(d.layer & frame.camera.cullingMask) || !m.assets.meshes.Valid(d.mesh)) continue;
        if (d.material.color.a <= 0) continue; // blends to nothing
        DrawProps& p = m.props[i];
        p.mesh = d.mesh.id;
        p.sprite = m.assets.sprites.Valid(d.material.texture) ? d.material.texture.id : uint32_t(BuiltinSprite::White);
        p.unlit = d.material.unlit;
        // An alpha below 1 makes a draw transparent whatever the material's flag says, so it is
        // sorted and blended.
        p.transparent = d.material.transparent || d.material.color.a < 1.f;
        p.mirrored = glm::determinant(glm::mat3(d.model)) < 0;
        uint64_t key;
        if (p.transparent) {
            float distance = glm::length(glm::vec3(d.model[3]) - cameraPos);
            // Distance in steps of 1/256, capped at a million units: 256000000 at most, which fits
            // in the 28 bits the key gives it.
            uint64_t nearness = uint64_t(std::clamp(distance, 0.f, 1e6f) * 256.f); // < 2^28
            // Bit 63 puts transparent draws after the opaque ones. Subtracting turns the order
            // round: at distance 10 the step count is 2560 and at 2 it is 512, so the farther draw
            // gets the smaller key and is drawn first.
            key = (uint64_t(1) << 63) | ((0xFFFFFFFull - nearness) << 22);
        } else {
            // From the top: unlit, mirrored, 19 bits of mesh id, 20 bits of sprite id, then the
            // index. Ids that share their low bits may end up interleaved, but that only splits
            // batches; it cannot join wrong ones, since batching compares the full ids in props.
            key = (uint64_t(p.unlit) << 62) | (uint64_t(p.mirrored) << 61) | ((uint64_t(p.mesh) & 0x7FFFF) << 42) |
                  ((uint64_t(p.sprite) & 0xFFFFF) << 22);
        }
        // The index makes every key unique, so equal draws stay in the order they were submitted
        // and an unchanged scene sorts the same way each frame, which the comparison needs.
        m.keys.push_back(key | uint64_t(i));
    }
    std::sort(m.keys.begin(), m.keys.end());
    m.instances.resize(m.keys.size());
    m.meshBatches.clear();
    for (size_t k = 0; k < m.keys.size(); ++k) {
        size_t index = size_t(m.keys[k] & kIndexMask);
        const MeshDraw& d = frame.meshes[index];
        const DrawProps& p = m.props[index];
        const Material& mat = d.material;
        Instance& inst = m.instances[k];
        inst.model = d.model;
        inst.color = ToVec(mat.color);
        inst.emission = ToVec(mat.emission);
        inst.uvTransform = {mat.textureTiling, mat.textureOffset};
        if (!m.meshBatches.empty()) {
            MeshBatch& b = m.meshBatches.back();
            // Only the previous batch is checked, as sorting has already brought equal opaque
            // draws together. Transparent ones join only when they are neighbours by distance,
            // which keeps the blending order.
            if (b.mesh == p.mesh && b.sprite == p.sprite && b.unlit == p.unlit && b.transparent == p.transparent &&
                b.mirrored == p.mirrored) {
                ++b.count;
                continue;
            }
        }
        m.meshBatches.push_back({p.mesh, p.sprite, p.unlit, p.transparent, p.mirrored, uint32_t(k), 1});
    }

    // Meshes and textures go up before anything is compared, so a changed one counts.
    for (const MeshBatch& b : m.meshBatches) {
        m.Mesh(MeshHandle(b.mesh));
        m.SpriteTexture(SpriteHandle(b.sprite));
    }
    const glm::vec3 lightColor =
        glm::vec3(frame.light.color.r, frame.light.color.g, frame.light.color.b) * frame.light.intensity;
    glm::vec3 toLight = -frame.light.direction;
    // A light with no direction would give NaN when normalised, so it shines from straight above
    // instead.
    toLight = glm::dot(toLight, toLight) > 0 ? glm::normalize(toLight) : glm::vec3(0, 1, 0);
    // The mesh pass may run several times in one Draw, once or twice per box. The instances are
    // the same each time and go up only once.
    bool instancesUp = false;
    // Batches whose screen box misses `limit` (when given) are skipped. `Scrolled`
    // draws only the batches whose textures scrolled, where the kept depth is theirs;
    // `Blended` only the transparent ones.
    enum class Meshes { All, Scrolled, Blended };
    // The caller sets the target, viewport and scissor. A `limit` only skips batches by their
    // boxes, so BatchBoxes must have filled them first; the scissor does the actual cutting.
    auto drawMeshes = [&](const PixelBox* limit, Meshes which) {
    const bool scrolled = which == Meshes::Scrolled;
    glEnable(GL_DEPTH_TEST);
    // A redrawn scrolled mesh has the same vertices and matrices as before and so produces the
    // same depths. GL_EQUAL lets it through only where it is the surface in view, not where
    // something nearer covers it.
    glDepthFunc(scrolled ? GL_EQUAL : GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glActiveTexture(GL_TEXTURE0);
    if (!m.meshBatches.empty()) {
        // Upload every batch's instances at once; each batch points into its slice.
        glBindBuffer(GL_ARRAY_BUFFER, m.instanceVbo);
        if (!instancesUp) {
            instancesUp = true;
            size_t bytes = m.instances.size() * sizeof(Instance);
            if (bytes > m.instanceCapacity) m.instanceCapacity = std::max(bytes, m.instanceCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.instanceCapacity), nullptr, GL_STREAM_DRAW); // orphan
            glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), m.instances.data());
        }

        glUseProgram(m.litProgram);
        glUniformMatrix4fv(m.lit.viewProj, 1, GL_FALSE, &viewProj[0][0]);
        glUniform3fv(m.lit.cameraPos, 1, &cameraPos[0]);
        glUniform3fv(m.lit.toLight, 1, &toLight[0]);
        glUniform3fv(m.lit.lightColor, 1, &lightColor[0]);
        glUniform3f(m.lit.ambient, frame.ambient.r, frame.ambient.g, frame.ambient.b);
        glUniform3f(m.lit.fogColor, frame.fog.color.r, frame.fog.color.g, frame.fog.color.b);
        glUniform3f(m.lit.fog, frame.fog.start, frame.fog.end, frame.fog.enabled ? 1.f : 0.f);

        bool blending = false;
        glDisable(GL_BLEND);
        glDepthMask(scrolled ? GL_FALSE : GL_TRUE);
        for (size_t bi = 0; bi < m.meshBatches.size(); ++bi) {
            const MeshBatch& b = m.meshBatches[bi];
            if (limit && !m.meshBatchBoxes[bi].Meets(*limit)) continue;
            if (scrolled && !m.scrolledBatch[bi]) continue;
            if (which == Meshes::Blended && !b.transparent) continue;
            const GpuMesh* g = m.Mesh(MeshHandle(b.mesh));
            if (!g || g->indexCount == 0) continue;
            // State changes only where the batch kind does. Transparent meshes test depth without
            // writing it, so that one does not hide another behind it.
            if (b.transparent != blending) {
                blending = b.transparent;
                if (blending) {
                    glEnable(GL_BLEND);
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                    glDepthMask(GL_FALSE);
                } else {
                    glDisable(GL_BLEND);
                    glDepthMask(GL_TRUE);
                }
            }
            // An odd number of mirrors turns the triangles' winding around on screen.
            glFrontFace((viewMirrored != b.mirrored) ? GL_CW : GL_CCW);
            glBindVertexArray(g->vao);
            glBindBuffer(GL_ARRAY_BUFFER, m.instanceVbo);
            // OpenGL 3.3 and ES 3.0 have no draw call with a base instance, so the attribute
            // pointers are moved to the batch's slice instead: a batch starting at instance 3
            // begins at byte 3 * 112 = 336.
            size_t base = size_t(b.first) * sizeof(Instance);
            for (int c = 0; c < 4; ++c)
                glVertexAttribPointer(GLuint(3 + c), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                      reinterpret_cast<void*>(base + offsetof(Instance, model) + sizeof(glm::vec4) * size_t(c)));
            glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + offsetof(Instance, color)));
            glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + offsetof(Instance, emission)));
            glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + offsetof(Instance, uvTransform)));
            glBindTexture(GL_TEXTURE_2D, m.SpriteTexture(SpriteHandle(b.sprite)));
            glBindSampler(0, m.assets.sprites.Get(SpriteHandle(b.sprite)).smooth ? m.samplerRepeat : m.samplerRepeatNearest);
            glUniform1f(m.lit.unlit, b.unlit ? 1.f : 0.f);
            glUniform1i(m.lit.textured, b.sprite != uint32_t(BuiltinSprite::White));
            glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(b.count));
            ++stats_.drawCalls;
            ++stats_.meshBatches;
            stats_.meshDraws += b.count;
            stats_.triangles += uint32_t(g->indexCount / 3) * b.count;
        }
        // Puts back depth writing, which later clears depend on, and the usual depth test and
        // winding.
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LEQUAL);
        glFrontFace(GL_CCW);
    }
    };

    // ---- quads: world pieces first (depth tested, not written), then the UI ----
    m.quadVerts.clear();
    m.quadBatches.clear();
    Impl::QuadState world{m.SpriteTexture({}), m.samplerClamp, true, true, false, glm::ivec4(0)};

    for (const Trail& t : frame.trails) {
        // A ribbon needs two points. Trails whose range runs past the point list are dropped, with
        // the sum made in size_t so that it cannot wrap.
        if (t.pointCount < 2 || size_t(t.firstPoint) + t.pointCount > frame.trailPoints.size()) continue;
        const glm::vec3* p = &frame.trailPoints[t.firstPoint];
        uint32_t n = t.pointCount;
        // The sideways direction of the ribbon at point i: at right angles to both the trail and
        // the line to the camera, so the ribbon faces the viewer. The tangent runs between the two
        // neighbours, or to the only one at the ends. Looking straight along the trail makes the
        // cross product vanish, and camUp stands in.
        auto side = [&](uint32_t i) {
            glm::vec3 tangent = p[std::min(i + 1, n - 1)] - p[i > 0 ? i - 1 : 0];
            glm::vec3 s = glm::cross(tangent, cameraPos - p[i]);
            float len = glm::length(s);
            return len > 1e-6f ? s / len : camUp;
        };
        // Half the width, since it is laid off to both sides. With 5 points, i = 1 lies at 0.25 of
        // the way from head to tail.
        auto width = [&](uint32_t i) { return math::Lerp(t.headWidth, t.tailWidth, float(i) / float(n - 1)) * 0.5f; };
        auto color = [&](uint32_t i) { return ToVec(Lerp(t.headColor, t.tailColor, float(i) / float(n - 1))); };
        glm::vec3 s0 = side(0) * width(0);
        glm::vec4 c0 = color(0);
        // n points give n - 1 quads. Each quad's far edge is carried over as the next one's near
        // edge, so the ribbon has no gaps at its bends.
        for (uint32_t i = 0; i + 1 < n; ++i) {
            glm::vec3 s1 = side(i + 1) * width(i + 1);
            glm::vec4 c1 = color(i + 1);
            QuadVertex v[4] = {
                {p[i] + s0, {0, 0}, c0, glm::vec4(0)},
                {p[i + 1] + s1, {1, 0}, c1, glm::vec4(0)},
                {p[i + 1] - s1, {1, 1}, c1, glm::vec4(0)},
                {p[i] - s0, {0, 1}, c0, glm::vec4(0)},
            };
            m.PushQuad(world, v);
            s0 = s1;
            c0 = c1;
        }
    }
    for (const Particle& pt : frame.particles) {
        Impl::QuadState s = world;
        s.texture = m.SpriteTexture(pt.sprite);
        s.sampler = m.SpriteSampler(pt.sprite);
        // Turns the camera's axes by the particle's angle, anticlockwise on screen for positive
        // values. h is half the size, as PushBillboard takes half extents.
        float a = glm::radians(pt.rotation), h = pt.size * 0.5f;
        glm::vec3 r = (camRight * std::cos(a) + camUp * std::sin(a)) * h;
        glm::vec3 u = (camUp * std::cos(a) - camRight * std::sin(a)) * h;
        m.PushBillboard(s, pt.position, r, u, ToVec(pt.color), {0, 0, 1, 1});
    }
    // overlay labels last, so nothing drawn later in the scene covers them
    for (int pass = 0; pass < 2; ++pass)
    for (const WorldLabel& l : frame.labels) {
        // The first pass takes the ordinary labels, the second the overlay ones.
        if (l.overlay != (pass == 1)) continue;
        if (!(l.layer & frame.camera.cullingMask) || l.textLength == 0) continue;
        const Font& font = m.assets.fonts.Get(l.font);
        if (!font.Loaded()) continue;
        // Glyphs baked near the size the label takes on screen stay crisp at any
        // distance; the mipmaps take over below the smallest bake.
        const glm::vec4 clip = viewProj * glm::vec4(l.position, 1.f);
        // The label's height in pixels. Size 0.5 at depth 10, with projection[1][1] = 1.732 and a
        // viewport 1000 high, gives 0.5 * 1.732 * 0.5 * 1000 / 10 = 43.3. At or behind the camera
        // the division makes no sense, and a fixed 64 picks some atlas.
        const float onScreen = clip.w > 1e-4f ? l.size * frame.camera.projection[1][1] * 0.5f * vp.w / clip.w : 64.f;
        const Font::Atlas& atlas = font.AtlasFor(onScreen);
        Impl::QuadState s = world;
        s.texture = m.AtlasTexture(atlas);
        s.sampler = m.samplerAtlasMip;
        s.depth = !l.overlay;
        glm::vec4 color = ToVec(l.color);
        font.Layout(frame.Text(l.textOffset, l.textLength), l.size, glm::vec4(0), l.align, VAlign::Middle, false,
                    m.lines, [&](int slot, float pen, float baseline) {
                        GlyphQuad q = font.Quad(atlas, slot, pen, baseline, l.size);
                        if (q.x1 <= q.x0 || q.y1 <= q.y0) return;
                        // Layout works in a flat plane with y downwards. This places it in the
                        // world on the camera's right and up axes, so the label faces the viewer,
                        // and subtracts y for that reason.
                        auto at = [&](float x, float y) { return l.position + camRight * x - camUp * y; };
                        QuadVertex v[4] = {
                            {at(q.x0, q.y0), {q.u0, q.v0}, color, glm::vec4(0)},
                            {at(q.x1, q.y0), {q.u1, q.v0}, color, glm::vec4(0)},
                            {at(q.x1, q.y1), {q.u1, q.v1}, color, glm::vec4(0)},
                            {at(q.x0, q.y1), {q.u0, q.v1}, color, glm::vec4(0)},
                        };
                        m.PushQuad(s, v);
                    });
    }
    // Everything pushed so far is in world space and all that follows is UI. PushQuad does not
    // join batches whose `world` differs, so no batch straddles this line, and both halves can be
    // drawn and compared apart.
    const size_t worldBatches = m.quadBatches.size();
    const size_t worldQuads = m.quadVerts.size() / 4;

    // UI rectangles are relative to the viewport, so its top left is the origin here.
    const glm::vec4 screen(0, 0, vp.z, vp.w);
    for (const UiItem& item : frame.ui) {
        if (item.color.a <= 0) continue;
        Impl::QuadState s{0, m.samplerClamp, false, false, item.clipped, glm::ivec4(0)};
        if (item.clipped) {
            // The overlap test uses the rectangle before turning, so it is left out for rotated
            // items, which might still reach into the clip.
            if (item.clip.z <= 0 || item.clip.w <= 0 || (item.rotation == 0.f && !Intersect(item.clip, item.rect))) continue;
            // The same flip from top-left to bottom-left coordinates as for the overlay's clips.
            s.scissor = {glVp.x + int(std::floor(item.clip.x)), glVp.y + int(std::floor(vp.w - item.clip.y - item.clip.w)),
                         int(std::ceil(item.clip.z)), int(std::ceil(item.clip.w))};
        } else if (item.rotation == 0.f && !Intersect(screen, item.rect)) { // turned items may reach in
            continue;
        }
        glm::vec4 color = ToVec(item.color);
        // Items turn about the centre of their rectangle. Unturned ones get exactly 0 and 1 for
        // sine and cosine, which PushUiQuad tests for to skip the rotation.
        m.uiPivot = {item.rect.x + item.rect.z * 0.5f, item.rect.y + item.rect.w * 0.5f};
        m.uiSin = item.rotation != 0.f ? std::sin(glm::radians(item.rotation)) : 0.f;
        m.uiCos = item.rotation != 0.f ? std::cos(glm::radians(item.rotation)) : 1.f;
        if (item.kind == UiKind::Rect) {
            if (item.rect.z <= 0 || item.rect.w <= 0) continue;
            // An empty fill would have every pixel discarded by the shader, so it is not drawn at
            // all.
            if (item.fill != FillMethod::None && item.fillAmount <= 0) continue;
            s.texture = m.SpriteTexture(item.sprite);
            s.sampler = m.SpriteSampler(item.sprite);
            // Packs the fill into the one float the fragment shader takes apart again. The origin
            // applies to radial fills only; for the others it would add bits they do not use and
            // split nothing usefully.
            float code = item.fill == FillMethod::None
                             ? 0.f
                             : float(int(item.fill) + (item.fillFromEnd ? 4 : 0) +
                                     (item.fill == FillMethod::Radial ? 8 * int(item.radialOrigin) : 0));
            float amount = std::clamp(item.fillAmount, 0.f, 1.f);
            const Sprite& sprite = m.assets.sprites.Get(item.sprite);
            const glm::vec4& r = item.rect;
            if (!item.sliced || sprite.border <= 0 || sprite.image.Empty()) {
                m.PushUiQuad(s, r, {0, 0, 1, 1}, r, color, code, amount);
                continue;
            }
            // 9-slice: corners keep their size, edges and centre stretch
            float b = float(sprite.border) * item.sliceScale;
            // Corners shrink to half the rectangle when it is too small, so opposite ones do not
            // overlap: a 16 pixel border on a rectangle 20 wide gives two corners of 10.
            float bx = std::min(b, r.z * 0.5f), by = std::min(b, r.w * 0.5f);
            // The texture coordinates keep the full border even when the corners were shrunk, so a
            // small panel shows its whole corners scaled down.
            float ux = float(sprite.border) / float(sprite.image.width), uy = float(sprite.border) / float(sprite.image.height);
            const float xs[4] = {r.x, r.x + bx, r.x + r.z - bx, r.x + r.z};
            const float ys[4] = {r.y, r.y + by, r.y + r.w - by, r.y + r.w};
            const float us[4] = {0, ux, 1 - ux, 1};
            const float vs[4] = {0, uy, 1 - uy, 1};
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i) {
                    // Skips pieces with no area, such as the middle column when the two corners
                    // already fill the width.
                    if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
                    // Each piece is placed by its own rectangle, but the fill is measured against
                    // the whole `r`, so a partial fill runs across the nine pieces as if they were
                    // one.
                    m.PushUiQuad(s, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, {us[i], vs[j], us[i + 1], vs[j + 1]},
                                 r, color, code, amount);
                }
        } else {
            if (item.textLength == 0 || item.textSize <= 0) continue;
            const Font& font = m.assets.fonts.Get(item.font);
            if (!font.Loaded()) continue;
            const Font::Atlas& atlas = font.AtlasFor(item.textSize);
            s.texture = m.AtlasTexture(atlas);
            s.sampler = m.samplerAtlas;
            const float size = item.textSize;
            const std::string_view text = frame.Text(item.textOffset, item.textLength);
            // Lays the whole text out again for every copy, shifted by the offset. A text with
            // both shadow and outline is emitted 1 + 8 + 1 = 10 times.
            auto emit = [&](glm::vec2 offset, glm::vec4 tint) {
                glm::vec4 rect = item.rect + glm::vec4(offset, 0, 0);
                font.Layout(text, size, rect, item.hAlign, item.vAlign, item.wrap, m.lines,
                            [&](int slot, float pen, float baseline) {
                                // The baseline is rounded to a whole pixel so that the glyphs'
                                // rows do not blur between two pixel rows. The pen's horizontal
                                // position is left as it is.
                                GlyphQuad q = font.Quad(atlas, slot, pen, std::round(baseline), size);
                                if (q.x1 <= q.x0 || q.y1 <= q.y0) return;
                                // Glyphs have no fill: code 0 turns the test off, and the zero
                                // rectangle makes the local coordinates 0.
                                m.PushUiQuad(s, {q.x0, q.y0, q.x1 - q.x0, q.y1 - q.y0}, {q.u0, q.v0, q.u1, q.v1},
                                             glm::vec4(0), tint, 0.f, 1.f);
                            });
            };
            // under the text: its shadow, then its outline as copies shifted all round
            if (item.shadowColor.a > 0) emit(item.shadowOffset, ToVec(item.shadowColor));
            if (item.outlineWidth > 0 && item.outlineColor.a > 0) {
                // The diagonals use 0.7071 so that all eight copies lie at the same distance, the
                // outline width.
                static const glm::vec2 ring[8] = {{1, 0}, {0.7071f, 0.7071f}, {0, 1}, {-0.7071f, 0.7071f},
                                                  {-1, 0}, {-0.7071f, -0.7071f}, {0, -1}, {0.7071f, -0.7071f}};
                for (const glm::vec2& d : ring) emit(d * item.outlineWidth, ToVec(item.outlineColor));
            }
            emit(glm::vec2(0), color);
        }
    }

    bool quadsUp = false;
    auto uploadQuads = [&] {
        // Called by every drawQuads pass, but the buffer is filled only once per Draw.
        if (quadsUp || m.quadBatches.empty()) return;
        quadsUp = true;
        uint32_t quads = uint32_t(m.quadVerts.size() / 4);
        m.EnsureQuadIndices(quads);
        glBindVertexArray(m.quadVao);
        glBindBuffer(GL_ARRAY_BUFFER, m.quadVbo);
        size_t bytes = m.quadVerts.size() * sizeof(QuadVertex);
        if (bytes > m.quadVboCapacity) m.quadVboCapacity = std::max(bytes, m.quadVboCapacity * 2);
        // Asking for new storage first lets the driver leave the old buffer to draws still under
        // way instead of waiting for them.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.quadVboCapacity), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), m.quadVerts.data());
    };
    // Batches [from, to), each cut to `limit` when one is given; with `cull`, the
    // batches outside it are skipped.
    const glm::mat4 ortho = glm::ortho(0.f, vp.z, vp.w, 0.f, -1.f, 1.f);
    // `limit` cuts by scissor. `cull` also skips whole batches and needs both a limit and the
    // boxes from BatchBoxes, while drawing one box over the whole target needs neither. World
    // quads test depth but do not write it, like transparent meshes.
    auto drawQuads = [&](size_t from, size_t to, const PixelBox* limit, bool cull) {
        if (from >= to) return;
        uploadQuads();
        glBindVertexArray(m.quadVao);
        glUseProgram(m.quadProgram);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        const glm::ivec4 limitGl = limit ? limit->Gl(target.y) : glm::ivec4(0);
        // -1 matches neither 0 nor 1, so the first batch sets both states, and later ones only
        // when they differ.
        int worldSet = -1, depthSet = -1; // the state set so far
        for (size_t i = from; i < to; ++i) {
            const QuadBatch& b = m.quadBatches[i];
            if (cull && !m.quadBatchBoxes[i].Meets(*limit)) continue;
            if (worldSet != int(b.world)) {
                worldSet = int(b.world);
                glUniformMatrix4fv(m.quad.matrix, 1, GL_FALSE, b.world ? &viewProj[0][0] : &ortho[0][0]);
            }
            if (depthSet != int(b.depth)) {
                depthSet = int(b.depth);
                if (b.depth) glEnable(GL_DEPTH_TEST);
                else glDisable(GL_DEPTH_TEST);
            }
            if (b.clipped || limit) {
                glm::ivec4 sc = b.clipped ? glm::ivec4(b.scissor.x, b.scissor.y, std::max(0, b.scissor.z), std::max(0, b.scissor.w))
                                          : limitGl;
                if (limit) sc = ClipScissor(sc, limitGl);
                // An empty scissor draws nothing, so the call is saved. It happens when a clipped
                // item lies outside the box being redrawn.
                if (sc.z <= 0 || sc.w <= 0) continue;
                glEnable(GL_SCISSOR_TEST);
                glScissor(sc.x, sc.y, sc.z, sc.w);
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glBindTexture(GL_TEXTURE_2D, b.texture);
            glBindSampler(0, b.sampler);
            // The offset is in bytes: a batch starting at quad 10 begins at index 60, byte 240.
            glDrawElements(GL_TRIANGLES, GLsizei(b.quadCount * 6), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(size_t(b.firstQuad) * 6 * sizeof(uint32_t)));
            ++stats_.drawCalls;
            stats_.quads += b.quadCount;
            stats_.triangles += b.quadCount * 2;
        }
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    };

    const bool overlay = !frame.overlayDraws.empty() && !frame.overlayVertices.empty();
    if (!whole) {
        clearView(dest, glVp);
        drawMeshes(nullptr, Meshes::All);
        drawQuads(0, m.quadBatches.size(), nullptr, false);
        m.DrawOverlay(frame, vp, glVp, nullptr, stats_);
        stats_.redrawnPixels += uint32_t(glVp.z) * uint32_t(glVp.w);
        m.presentPending = true;
        // No boxes were tracked on this path, so only showing the whole window is sure to include
        // what was drawn.
        m.showAll = true;
    } else {
        const SceneUniforms u{viewProj,
                              ToVec(frame.sky),
                              cameraPos,
                              toLight,
                              lightColor,
                              {frame.ambient.r, frame.ambient.g, frame.ambient.b},
                              {frame.fog.color.r, frame.fog.color.g, frame.fog.color.b},
                              {frame.fog.start, frame.fog.end, frame.fog.enabled ? 1.f : 0.f},
                              viewMirrored ? 1.f : 0.f};
        const PixelBox all{0, 0, target.x, target.y};
        // What of the 3D view differs from the last frame: the meshes and world quads
        // that moved or changed, where they were and where they are (for a mesh whose
        // nearest texture only slid, where its texels changed); all of it when the
        // camera, the light or the batches differ.
        const bool sceneComparable =
            m.keptValid && !m.uploaded && std::memcmp(&u, &m.prevUniforms, sizeof u) == 0 &&
            m.instances.size() == m.prevInstances.size() && m.meshBatches == m.prevMeshBatches &&
            worldQuads == m.prevWorldQuads && worldBatches == m.prevWorldBatches &&
            std::equal(m.quadBatches.begin(), m.quadBatches.begin() + std::ptrdiff_t(worldBatches),
                       m.prevQuadBatches.begin());
        BoxSet& scene = m.sceneBoxes;   // cleared and drawn again
        BoxSet& scroll = m.scrollBoxes; // only scrolled textures changed: those meshes alone
        scene.Clear();
        scroll.Clear();
        m.scrolledBatch.assign(m.meshBatches.size(), 0);
        if (!sceneComparable) {
            scene.Add(all);
        } else {
            // In glm's column order this element is -1 for a perspective projection, where w
            // follows depth, and 0 for an orthographic one.
            const bool perspective = frame.camera.projection[2][3] != 0.f;
            for (size_t bi = 0; bi < m.meshBatches.size(); ++bi) {
                const MeshBatch& mb = m.meshBatches[bi];
                const MeshData& data = m.assets.meshes.Get(MeshHandle(mb.mesh));
                for (uint32_t k = mb.first; k < mb.first + mb.count; ++k) {
                    const Instance &now = m.instances[k], &was = m.prevInstances[k];
                    // Comparing bytes is strict: values that differ only in the sign of a zero
                    // count as changed, which at worst redraws a box for nothing.
                    if (std::memcmp(&now, &was, sizeof(Instance)) == 0) continue;
                    if (m.Scrolled(mb, data, now, was, viewProj, cameraPos, perspective, target, scroll)) {
                        m.scrolledBatch[bi] = 1;
                        continue;
                    }
                    // Both places are needed: the new one to draw the mesh, the old one to uncover
                    // what it hid.
                    scene.Add(ProjectedBox(data.boundsMin, data.boundsMax, viewProj * now.model, target));
                    scene.Add(ProjectedBox(data.boundsMin, data.boundsMax, viewProj * was.model, target));
                }
            }
            for (size_t q = 0; q < worldQuads; ++q) {
                const QuadVertex* now = &m.quadVerts[q * 4];
                const QuadVertex* was = &m.prevQuadVerts[q * 4];
                if (std::memcmp(now, was, 4 * sizeof(QuadVertex)) == 0) continue;
                scene.Add(ProjectedQuadBox(now, viewProj, target));
                scene.Add(ProjectedQuadBox(was, viewProj, target));
            }
        }
        if (!scroll.Empty()) {
            // The scrolled meshes are drawn again over what is kept, where the kept
            // depth equals theirs, and what blends over them after them: all else there
            // is as it was. Boxes that meet another change are drawn in full (until none
            // does: full boxes grow as they join).
            m.scrollKept = scroll;
            // Ends because every further round has moved at least one box out of a finite list. A
            // box moved into `scene` can make that set reach others that were clear of it before,
            // hence the repeat.
            for (bool moved = true; moved;) {
                moved = false;
                scroll.Clear();
                for (const PixelBox& b : m.scrollKept) {
                    bool meets = false;
                    for (const PixelBox& f : scene) meets = meets || f.Meets(b);
                    if (meets) scene.Add(b), moved = true;
                    else scroll.Add(b);
                }
                // The boxes still standing alone become the input of the next round. The swap
                // after the loop brings the final ones back into `scroll`.
                std::swap(m.scrollKept, scroll);
            }
            std::swap(m.scrollKept, scroll);
        }
        // The UI likewise: the quads that moved or changed, or all of it when its
        // batches differ; and everything over a changed part of the 3D view.
        BoxSet& dirty = m.dirtyBoxes;
        dirty.Clear();
        if (overlay || m.prevOverlay || m.quadBatches.size() != m.prevQuadBatches.size() ||
            !std::equal(m.quadBatches.begin() + std::ptrdiff_t(worldBatches), m.quadBatches.end(),
                        m.prevQuadBatches.begin() + std::ptrdiff_t(worldBatches))) {
            dirty.Add(all);
        } else {
            // Resolving a box of the 3D view overwrites the UI that was composed there, so each
            // changed scene box counts as dirty for the UI too.
            dirty.Add(scene);
            dirty.Add(scroll);
            const size_t quads = m.quadVerts.size() / 4;
            for (size_t q = worldQuads; q < quads; ++q) {
                const QuadVertex* now = &m.quadVerts[q * 4];
                const QuadVertex* was = &m.prevQuadVerts[q * 4];
                if (std::memcmp(now, was, 4 * sizeof(QuadVertex)) == 0) continue;
                dirty.Add(QuadBox(now, target));
                dirty.Add(QuadBox(was, target));
            }
        }
        // A pass over part of the target draws only the batches that reach into it;
        // the scrolled boxes always draw so.
        const bool parts = dirty.Count() > 1 || (!dirty.Empty() && dirty.Area() < all.Area());
        // With a single box over the whole target no batch could be skipped, so the boxes are not
        // worked out unless scrolled meshes need them.
        if (parts || !scroll.Empty()) m.BatchBoxes(viewProj, worldBatches, target);
        stats_.sceneKept = scene.Empty() && scroll.Empty();
        if (!stats_.sceneKept) {
            // Only the changed boxes of the kept 3D view are cleared and drawn again.
            glBindFramebuffer(GL_FRAMEBUFFER, m.sceneFbo);
            glViewport(glVp.x, glVp.y, glVp.z, glVp.w);
            glEnable(GL_SCISSOR_TEST);
            glClearColor(frame.sky.r, frame.sky.g, frame.sky.b, frame.sky.a);
            for (const PixelBox& b : scene) {
                const glm::ivec4 box = b.Gl(target.y);
                const PixelBox* limit = parts ? &b : nullptr;
                // Switched on for every box, as drawQuads switches the scissor off when it is done
                // with the one before.
                glEnable(GL_SCISSOR_TEST);
                glScissor(box.x, box.y, box.z, box.w);
                glDepthMask(GL_TRUE);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                drawMeshes(limit, Meshes::All);
                // Always gets the box, since it sets its own scissor and would otherwise draw
                // outside the part just cleared.
                drawQuads(0, worldBatches, &b, parts);
            }
            for (const PixelBox& b : scroll) {
                // The scrolled meshes where they show, marked in the stencil; then what
                // blends over them, again there alone.
                const glm::ivec4 box = b.Gl(target.y);
                glEnable(GL_SCISSOR_TEST);
                glScissor(box.x, box.y, box.z, box.w);
                // Each box marks with a value of its own, so no box clears the stencil
                // first (a pass over the box's every sample); all of it is cleared
                // once the values run out.
                glStencilMask(0xFF);
                // An 8-bit counter: at 255 the increment wraps to 0 and the whole stencil is
                // cleared, after which the values 1 to 255 serve the next boxes. New targets start
                // at 255, so their first use clears them.
                if (++m.stencilMark == 0) {
                    glScissor(0, 0, target.x, target.y);
                    glClearStencil(0);
                    glClear(GL_STENCIL_BUFFER_BIT);
                    glScissor(box.x, box.y, box.z, box.w);
                    m.stencilMark = 1;
                }
                const GLint mark = m.stencilMark;
                glEnable(GL_STENCIL_TEST);
                // Each fragment of a scrolled mesh that passes the equal-depth test writes the
                // mark, so the stencil records exactly the pixels that were redrawn.
                glStencilFunc(GL_ALWAYS, mark, 0xFF);
                glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
                drawMeshes(&b, Meshes::Scrolled);
                // From here on only marked pixels are touched. Elsewhere in the box the kept
                // picture already includes the transparent meshes and world quads, and drawing
                // them again would blend them twice.
                glStencilFunc(GL_EQUAL, mark, 0xFF);
                glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
                drawMeshes(&b, Meshes::Blended);
                drawQuads(0, worldBatches, &b, true);
                glDisable(GL_STENCIL_TEST);
            }
            glDisable(GL_SCISSOR_TEST);
        }
        for (const PixelBox& b : dirty) {
            // The kept 3D view under the changed box (read straight from its own
            // target, multisampled or not), then the UI over it.
            const glm::ivec4 box = b.Gl(target.y);
            if (m.sceneTextures) {
                glBindFramebuffer(GL_FRAMEBUFFER, dest);
                // The resolving triangle covers the viewport, so it has to span the whole target;
                // ResolveBox's scissor then picks out the box.
                glViewport(0, 0, target.x, target.y);
                m.ResolveBox(box);
            } else {
                glBindFramebuffer(GL_READ_FRAMEBUFFER, m.sceneFbo);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dest);
                // The rectangle is the same on both sides, as resolving a multisampled target
                // requires; a blit cannot scale and average samples at once here.
                glBlitFramebuffer(box.x, box.y, box.x + box.z, box.y + box.w, box.x, box.y, box.x + box.z,
                                  box.y + box.w, GL_COLOR_BUFFER_BIT, GL_NEAREST);
                glBindFramebuffer(GL_FRAMEBUFFER, dest);
            }
            glViewport(glVp.x, glVp.y, glVp.z, glVp.w);
            drawQuads(worldBatches, m.quadBatches.size(), &b, parts);
            m.DrawOverlay(frame, vp, glVp, &box, stats_);
            stats_.redrawnPixels += uint32_t(b.Area());
            m.presentPending = true;
            // The box is only noted; Present decides how boxes go to the window.
            if (m.showsParts) m.shownBoxes.Add(b);
        }
        // This frame's lists become the ones the next compares with; the swap keeps
        // both sets of storage, so steady frames allocate nothing.
        m.prevUniforms = u;
        // After these swaps the current lists hold the frame before, so nothing below may read
        // them as this frame's.
        std::swap(m.instances, m.prevInstances);
        std::swap(m.meshBatches, m.prevMeshBatches);
        std::swap(m.quadVerts, m.prevQuadVerts);
        std::swap(m.quadBatches, m.prevQuadBatches);
        m.prevWorldQuads = worldQuads;
        m.prevWorldBatches = worldBatches;
        m.prevOverlay = overlay;
        m.keptValid = true;
    }
    glBindVertexArray(0);
    glBindSampler(0, 0);
}

namespace {
constexpr int kShowGap = 16; // rows between boxes shown as one part
} // namespace

// Ends the frame in one of four ways: flush for an offscreen target, copy the composed frame to
// the window and swap, show changed parts of the back buffer, or just swap when the frame was
// drawn straight into the window.
void GLRenderer::Present() {
    ++stats_.frames;
    Impl& m = *impl_;
    if (!m.ready) return;
    if (m.fbo || !m.window) {
        glFlush();
        return;
    }
    const bool exposed = m.window->TakeExposed();
    if (m.frameFbo) {
        // A frame that changed nothing leaves the screen as it is: no copy, no swap.
        if (!m.presentPending && !exposed) return;
        const glm::ivec2 size = m.keptSize;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m.frameFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // Bound again so that later drawing goes to the composed frame and not to the window.
        glBindFramebuffer(GL_FRAMEBUFFER, m.frameFbo);
    } else if (m.showsParts) {
        // Never swapped, so the back buffer keeps the frame: only what changed is shown.
        if (!m.presentPending && !exposed) return;
        const glm::ivec2 size = m.keptSize;
        // An exposed window may have lost any part of its picture, so the boxes that changed are
        // not enough.
        if (exposed || m.showAll) {
            m.window->ShowPart({0, 0, size.x, size.y});
        } else {
            // Boxes a few rows apart go up as one: each shown part is a request to the
            // window system, and what lies between is the frame as it stands.
            PixelBox rows[BoxSet::kRoom + 1];
            const int n = int(m.shownBoxes.end() - m.shownBoxes.begin());
            std::copy(m.shownBoxes.begin(), m.shownBoxes.end(), rows);
            // Sorted by top row, so one sweep can join neighbours.
            std::sort(rows, rows + n, [](const PixelBox& a, const PixelBox& b) { return a.y0 < b.y0; });
            for (int i = 0; i < n;) {
                // Joins following boxes while they start within 16 rows of the part's end. A part
                // covering rows 0 to 40 takes in a box at 50 to 80, as 50 <= 56; a box at 100 then
                // starts a new part, as 100 > 96.
                PixelBox part = rows[i++];
                while (i < n && rows[i].y0 <= part.y1 + kShowGap) part.Add(rows[i++]);
                m.window->ShowPart(part.Gl(size.y));
            }
        }
        m.shownBoxes.Clear();
        m.showAll = false;
        m.presentPending = false;
        return;
    }
    m.window->SwapBuffers();
    m.presentPending = false;
}

// Takes effect at the next Draw, when EnsureKept finds a different sample count and makes the
// targets again. A negative value leaves the choice to the driver check; 0 and 1 both mean no
// multisampling.
void GLRenderer::SetWindowSamples(int samples) {
    impl_->windowSamples = samples;
}

// The kept targets are dropped, so the next Draw makes them again in the chosen way. Switching it
// off also lets texture targets be tried again after a failure.
void GLRenderer::SetPlainPaths(bool on) {
    impl_->plainPaths = on;
    if (impl_->ready) impl_->DeleteKept();
}

// Starts with no valid picture either way, so the first retained frame is drawn in full.
void GLRenderer::SetRetained(bool on) {
    impl_->retained = on;
    impl_->keptValid = false;
}

// Copies the composed frame into `out`, resized to the target, with the top row first. It reads
// what Draw left in the frame target, whether or not it was presented. False means there was
// nothing to read from or GL reported an error.
bool GLRenderer::ReadPixels(Image& out) {
    if (!impl_->ready) return false;
    glm::ivec2 size = impl_->TargetSize();
    if (size.x <= 0 || size.y <= 0) return false;
    out.Resize(size.x, size.y);
    const GLuint from = impl_->FrameTarget();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    // A framebuffer object holds its picture in an attachment, the window itself in the back
    // buffer; naming the wrong one is a GL error.
    glReadBuffer(from ? GL_COLOR_ATTACHMENT0 : GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
    out.FlipVertically(); // GL rows start at the bottom
    return glGetError() == GL_NO_ERROR;
}

} // namespace engine
