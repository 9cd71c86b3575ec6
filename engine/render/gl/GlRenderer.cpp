#include "engine/render/gl/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OcclusionBuffer.h"
#include "engine/render/gl/RenderTarget.h"
#include "engine/render/Overlay.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSettings.h"

namespace engine::detail {

namespace {

// Instanced draws read the model matrix per instance; single draws from a uniform. Each
// variant carries only the inputs its lighting needs: on a software rasteriser every
// interpolated value costs setup per triangle and work per pixel.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
#ifdef INSTANCED
layout(location = 3) in mat4 aModel;
#else
uniform mat4 aModel;
#endif
uniform mat4 uViewProj;
uniform vec4 uTexST;
#ifdef NEEDS_WORLD
out vec3 vWorld;
#endif
#ifndef UNLIT
out vec3 vNormal;
#endif
#ifdef TEXTURED
out vec2 vUV;
#endif
void main() {
    vec4 w = aModel * vec4(aPos, 1.0);
#ifdef NEEDS_WORLD
    vWorld = w.xyz;
#endif
#ifndef UNLIT
    // For rotation times scale, the inverse transpose is the matrix over the squared scales.
    mat3 m = mat3(aModel);
    vNormal = m * (aNormal / vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])));
#endif
#ifdef TEXTURED
    vUV = aUV * uTexST.xy + uTexST.zw;
#endif
    gl_Position = uViewProj * w;
}
)";

const char* kLitFragment = R"(
#ifdef NEEDS_WORLD
in vec3 vWorld;
#endif
#ifndef UNLIT
in vec3 vNormal;
#endif
#ifdef TEXTURED
in vec2 vUV;
#endif
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec3 uEmission;
uniform vec3 uAmbient;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform int uPointCount;
uniform vec4 uPointPos[4];
uniform vec3 uPointColor[4];
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uCamPos;
out vec4 oColor;
void main() {
#ifdef TEXTURED
    vec4 base = uColor * texture(uTex, vUV);
#else
    vec4 base = uColor;
#endif
#ifdef UNLIT
    oColor = base;
#else
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 light = uAmbient + uSunColor * max(dot(n, -uSunDir), 0.0);
#ifdef POINT_LIGHTS
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPos[i].xyz - vWorld;
        float dist = length(d);
        float att = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
        light += uPointColor[i] * max(dot(n, d / max(dist, 1e-4)), 0.0) * att * att;
    }
#endif
    vec3 c = base.rgb * light + uEmission;
#ifdef FOG
    float f = clamp((uFogRange.y - length(vWorld - uCamPos)) / max(uFogRange.y - uFogRange.x, 1e-4), 0.0, 1.0);
    c = mix(uFogColor, c, f);
#endif
    oColor = vec4(c, base.a);
#endif
}
)";

const char* kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() { vColor = aColor; gl_Position = uViewProj * vec4(aPos, 1.0); }
)";

const char* kLineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

// Overlay triangles: screen pixels in, straight-alpha colour times texture out.
const char* kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kOverlayFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = vColor * texture(uTex, vUV); }
)";

GLuint Compile(GLenum type, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const std::string& vs, const std::string& fs, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs.c_str(), error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs.c_str(), error);
    if (!f) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("program: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Lit shader variants, one bit per feature; a variant is compiled when first drawn with.
constexpr unsigned kInstanced = 1;
constexpr unsigned kTextured = 2;
constexpr unsigned kPointLights = 4;  // some point light reaches the drawn boxes
constexpr unsigned kFog = 8;
constexpr unsigned kUnlit = 16;       // no lighting, no fog

struct LitProgram {
    GLuint id = 0;
    uint64_t pass = 0;  // the camera pass whose frame uniforms it holds
    GLint uModel = -1, uViewProj = -1, uTexST = -1, uColor = -1, uTex = -1, uEmission = -1, uAmbient = -1, uSunDir = -1,
          uSunColor = -1, uPointCount = -1, uPointPos = -1, uPointColor = -1, uFogColor = -1, uFogRange = -1,
          uCamPos = -1;
};

struct GpuMesh {
    std::weak_ptr<Mesh> source;
    uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ebo = 0;
    std::vector<std::pair<uint32_t, uint32_t>> submeshes;  // first index, count
};

struct GpuTexture {
    std::weak_ptr<Texture> source;
    uint64_t version = 0;
    GLuint id = 0;
};

struct DrawItem {
    const Mesh* mesh;
    GpuMesh* gpu;
    int submesh;
    const Material* material;
    uint32_t matrix;  // index into the frame's matrices
    float distance;   // from the camera, for blended draws
    int band;         // depth band of the batched path, nearest first
    bool pointLit;    // some of the camera's point lights reach its bounds
};

struct Candidate {
    uint32_t renderer;
    Bounds world;
    ScreenBox box;
};

// Coarse pixels across the occlusion picture: enough to see through the gaps between
// blocks, few enough to cost well under a millisecond.
constexpr int kOcclusionWidth = 320;
// The batched path draws its opaque boxes in up to this many slices of the view, nearest
// first and each batched by material: near boxes fill the depth buffer before far ones are
// shaded. A slice is worth its extra calls only with plenty in it.
constexpr int kDepthBands = 4;
constexpr size_t kMinBandRenderers = 256;

struct LineVertex {
    float x, y, z, r, g, b, a;
};

}  // namespace

struct GlRenderer::Impl {
    std::unordered_map<unsigned, LitProgram> lit;  // by variant bits
    uint64_t pass = 0;                              // counts camera passes
    GLuint line = 0;
    GLint uLineViewProj = -1;
    // One instance buffer per list drawn in a frame; unchanged data (static boxes, a still
    // camera) is not uploaded again.
    struct InstanceSlot {
        GLuint vbo = 0;
        std::vector<float> data;
    };
    std::vector<InstanceSlot> instanceSlots;
    size_t slotInUse = 0;
    GLuint lineVao = 0, lineVbo = 0;
    GLuint overlay = 0, overlayVao = 0, overlayVbo = 0;
    GLint uOverlayScreen = -1, uOverlayTex = -1;
    GLuint whiteTex = 0;
    RenderTarget sceneTarget;
    int fboW = 0, fboH = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<const Texture*, GpuTexture> textures;
    std::vector<float> matrices;  // 16 floats per instance
    std::vector<DrawItem> opaque, blended;
    std::vector<Candidate> candidates;  // renderers in the view, for the occlusion test
    OcclusionBuffer occlusion;
    std::vector<float> instanceData;
    std::vector<LineVertex> lineVerts;
    int frame = 0;

    ~Impl() {
        for (auto& [k, m] : meshes) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ebo);
        }
        for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
        glDeleteTextures(1, &whiteTex);
        for (auto& slot : instanceSlots) glDeleteBuffers(1, &slot.vbo);
        glDeleteBuffers(1, &lineVbo);
        glDeleteVertexArrays(1, &lineVao);
        glDeleteBuffers(1, &overlayVbo);
        glDeleteVertexArrays(1, &overlayVao);
        glDeleteProgram(overlay);
        for (auto& [k, p] : lit) glDeleteProgram(p.id);
        glDeleteProgram(line);
        DropSceneTarget();
    }

    // The variant `key`, compiled on first use; id 0 (logged once) when it does not build.
    LitProgram& Lit(unsigned key, std::string* error = nullptr) {
        auto found = lit.find(key);
        if (found != lit.end()) return found->second;
        LitProgram& p = lit[key];
        std::string defines = "#version 330 core\n";
        if (key & kInstanced) defines += "#define INSTANCED\n";
        if (key & kTextured) defines += "#define TEXTURED\n";
        if (key & kPointLights) defines += "#define POINT_LIGHTS\n";
        if (key & kFog) defines += "#define FOG\n";
        if (key & kUnlit) defines += "#define UNLIT\n";
        if (key & (kPointLights | kFog)) defines += "#define NEEDS_WORLD\n";
        std::string why;
        p.id = Link(defines + kLitVertex, defines + kLitFragment, why);
        if (!p.id) {
            Log::Error("lit shader variant " + std::to_string(key) + ": " + why);
            if (error) *error = why;
            return p;
        }
        auto u = [&](const char* n) { return glGetUniformLocation(p.id, n); };
        p.uModel = u("aModel");
        p.uViewProj = u("uViewProj");
        p.uTexST = u("uTexST");
        p.uColor = u("uColor");
        p.uTex = u("uTex");
        p.uEmission = u("uEmission");
        p.uAmbient = u("uAmbient");
        p.uSunDir = u("uSunDir");
        p.uSunColor = u("uSunColor");
        p.uPointCount = u("uPointCount");
        p.uPointPos = u("uPointPos");
        p.uPointColor = u("uPointColor");
        p.uFogColor = u("uFogColor");
        p.uFogRange = u("uFogRange");
        p.uCamPos = u("uCamPos");
        return p;
    }

    void DropSceneTarget() {
        sceneTarget.Drop();
    }

    void EnsureSceneTarget(int w, int h) {
        if (sceneTarget.fbo && w == fboW && h == fboH) return;
        DropSceneTarget();
        fboW = w;
        fboH = h;
        sceneTarget.Create(w, h);
    }

    GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh) {
        GpuMesh& g = meshes[mesh.get()];
        if (g.vao && g.version == mesh->version() && !g.source.expired()) return &g;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ebo);
        }
        g.source = mesh;
        g.version = mesh->version();
        const auto& v = mesh->vertices();
        const auto& n = mesh->normals();
        const auto& uv = mesh->uv();
        std::vector<float> data;
        data.reserve(v.size() * 8);
        for (size_t i = 0; i < v.size(); ++i) {
            Vector3 nn = i < n.size() ? n[i] : Vector3{0, 1, 0};
            Vector2 tt = i < uv.size() ? uv[i] : Vector2{0, 0};
            data.insert(data.end(), {v[i].x, v[i].y, v[i].z, nn.x, nn.y, nn.z, tt.x, tt.y});
        }
        std::vector<uint32_t> idx;
        g.submeshes.clear();
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            const auto& t = mesh->GetTriangles(s);
            uint32_t first = static_cast<uint32_t>(idx.size());
            for (uint32_t i : t) idx.push_back(i < v.size() ? i : 0);  // bad indices must not read past the buffer
            g.submeshes.push_back({first, static_cast<uint32_t>(t.size())});
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
        glBindVertexArray(0);
        return &g;
    }

    GLuint TextureId(const std::shared_ptr<Texture>& t) {
        if (!t) return whiteTex;
        GpuTexture& g = textures[t.get()];
        if (g.id && g.version == t->version() && !g.source.expired()) return g.id;
        if (!g.id) glGenTextures(1, &g.id);
        g.source = t;
        g.version = t->version();
        glBindTexture(GL_TEXTURE_2D, g.id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels().data());
        GLint filter = t->filterPoint ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t->filterPoint ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        if (!t->filterPoint) glGenerateMipmap(GL_TEXTURE_2D);
        return g.id;
    }

    // The overlay batches of `camera` (null: the screen pass), in submission order. The caller
    // has set the viewport; positions are mapped from the screen size in pixels.
    int DrawOverlay(const Camera* camera) {
        const auto& batches = Overlay::batches();
        bool any = false;
        for (const auto& b : batches)
            if (b.camera == camera) any = true;
        if (!any) return 0;
        int calls = 0;
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(overlay);
        glUniform2f(uOverlayScreen, static_cast<float>(std::max(1, Screen::width())),
                    static_cast<float>(std::max(1, Screen::height())));
        glUniform1i(uOverlayTex, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(overlayVao);
        glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
        const auto& verts = Overlay::vertices();
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(OverlayVertex)), verts.data(),
                     GL_STREAM_DRAW);
        for (const auto& b : batches) {
            if (b.camera != camera) continue;
            glBindTexture(GL_TEXTURE_2D, TextureId(b.texture));
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
            ++calls;
        }
        glBindVertexArray(0);
        glDisable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_TRUE);
        return calls;
    }

    // Frees GPU copies of meshes and textures nobody holds any more.
    void Collect() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.source.expired()) {
                glDeleteVertexArrays(1, &it->second.vao);
                glDeleteBuffers(1, &it->second.vbo);
                glDeleteBuffers(1, &it->second.ebo);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.source.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }
};

GlRenderer::GlRenderer(std::unique_ptr<Surface> surface) : surface_(std::move(surface)), impl_(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
    impl_.reset();  // GL objects go while the surface's context is still current
    surface_.reset();
}

bool GlRenderer::Init(std::string& error) {
    Impl& g = *impl_;
    // The fullest variants, so a shader fault shows at start-up rather than mid-game.
    for (unsigned k : {kInstanced | kTextured | kPointLights | kFog, kTextured | kPointLights | kFog})
        if (!g.Lit(k, &error).id) return false;
    g.line = Link(kLineVertex, kLineFragment, error);
    if (!g.line) return false;
    g.uLineViewProj = glGetUniformLocation(g.line, "uViewProj");
    glGenVertexArrays(1, &g.lineVao);
    glGenBuffers(1, &g.lineVbo);
    glBindVertexArray(g.lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.lineVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex), reinterpret_cast<void*>(12));
    glBindVertexArray(0);
    g.overlay = Link(kOverlayVertex, kOverlayFragment, error);
    if (!g.overlay) return false;
    g.uOverlayScreen = glGetUniformLocation(g.overlay, "uScreen");
    g.uOverlayTex = glGetUniformLocation(g.overlay, "uTex");
    glGenVertexArrays(1, &g.overlayVao);
    glGenBuffers(1, &g.overlayVbo);
    glBindVertexArray(g.overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.overlayVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), reinterpret_cast<void*>(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), reinterpret_cast<void*>(16));
    glBindVertexArray(0);
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &g.whiteTex);
    glBindTexture(GL_TEXTURE_2D, g.whiteTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "GL error " + std::to_string(e) + " while setting up";
        return false;
    }
    return true;
}

namespace {

struct Plane {
    Vector3 n;
    float d;
};

// The six planes of a view-projection matrix, facing inwards.
void FrustumPlanes(const Projective& vp, Plane out[6]) {
    auto row = [&](int r) { return Vector4{vp.m[0][r], vp.m[1][r], vp.m[2][r], vp.m[3][r]}; };
    Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto mk = [](Vector4 a, Vector4 b, float s) {
        return Plane{{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z}, a.w + s * b.w};
    };
    out[0] = mk(r3, r0, 1);
    out[1] = mk(r3, r0, -1);
    out[2] = mk(r3, r1, 1);
    out[3] = mk(r3, r1, -1);
    out[4] = mk(r3, r2, 1);
    out[5] = mk(r3, r2, -1);
}

bool Visible(const Plane planes[6], const Bounds& b) {
    for (int i = 0; i < 6; ++i) {
        const Plane& p = planes[i];
        float r = std::fabs(p.n.x) * b.extents.x + std::fabs(p.n.y) * b.extents.y + std::fabs(p.n.z) * b.extents.z;
        if (Vector3::Dot(p.n, b.center) + p.d < -r) return false;
    }
    return true;
}

void ToFloats(const Projective& p, float out[16]) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) out[c * 4 + r] = p.m[c][r];
}

const Material& DefaultMaterial() {
    static const Material m = [] {
        Material d;
        d.SetColor({1, 0, 1, 1});  // missing materials show in magenta
        return d;
    }();
    return m;
}

}  // namespace

void GlRenderer::DrawFrame(bool instancing, RenderStats& stats) {
    Impl& g = *impl_;
    stats = {};
    surface_->BeginFrame();
    int sw = surface_->width(), sh = surface_->height();
    float scale = QualitySettings::renderScale();
    sceneW_ = std::max(1, static_cast<int>(std::lround(sw * scale)));
    sceneH_ = std::max(1, static_cast<int>(std::lround(sh * scale)));
    // At full scale the scene goes straight into a final picture that has depth: no copy.
    bool direct = sceneW_ == sw && sceneH_ == sh && surface_->hasDepth();
    if (!direct) g.EnsureSceneTarget(sceneW_, sceneH_);
    glBindFramebuffer(GL_FRAMEBUFFER, direct ? surface_->framebuffer() : g.sceneTarget.fbo);
    glViewport(0, 0, sceneW_, sceneH_);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFrontFace(GL_CW);  // our triangles wind clockwise seen from the front

    g.slotInUse = 0;
    std::vector<Camera*> cams;
    for (Camera* c : Camera::allCameras())
        if (c->isActiveAndEnabled()) cams.push_back(c);
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });

    // Lights: the brightest directional light, and point lights chosen per camera.
    const Light* sun = nullptr;
    std::vector<const Light*> points;
    for (const Light* l : Light::allLights()) {
        if (!l->isActiveAndEnabled()) continue;
        if (l->type == LightType::Directional) {
            if (!sun || l->intensity > sun->intensity) sun = l;
        } else {
            points.push_back(l);
        }
    }
    const RenderSettingsState& rs = RenderSettings::Get();

    // World matrices once per frame for every live renderer.
    const auto& renderers = MeshRenderer::allRenderers();
    g.matrices.resize(renderers.size() * 16);
    for (size_t i = 0; i < renderers.size(); ++i) {
        const Matrix4x4& m = renderers[i]->transform()->localToWorldMatrix();
        float* dst = &g.matrices[i * 16];
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) dst[c * 4 + r] = m.m[c][r];
    }

    for (Camera* cam : cams) {
        ++stats.cameras;
        const auto& rc = cam->rect;
        int vx = static_cast<int>(std::lround(std::clamp(rc[0], 0.0f, 1.0f) * sceneW_));
        int vy = static_cast<int>(std::lround(std::clamp(rc[1], 0.0f, 1.0f) * sceneH_));
        int vw = std::max(1, static_cast<int>(std::lround(std::clamp(rc[2], 0.0f, 1.0f) * sceneW_)));
        int vh = std::max(1, static_cast<int>(std::lround(std::clamp(rc[3], 0.0f, 1.0f) * sceneH_)));
        glViewport(vx, vy, vw, vh);
        glScissor(vx, vy, vw, vh);
        glEnable(GL_SCISSOR_TEST);
        if (cam->clearFlags == CameraClearFlags::SolidColor || cam->clearFlags == CameraClearFlags::Skybox) {
            Color bg = cam->backgroundColor;
            glClearColor(bg.r, bg.g, bg.b, 1);
            glDepthMask(GL_TRUE);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (cam->clearFlags == CameraClearFlags::Depth) {
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT);
        }

        Projective viewProj = cam->projectionMatrix() * Projective::From(cam->worldToCameraMatrix());
        float vpf[16];
        ToFloats(viewProj, vpf);
        Plane planes[6];
        FrustumPlanes(viewProj, planes);
        Vector3 camPos = cam->transform()->position();
        uint32_t mask = static_cast<uint32_t>(cam->cullingMask);

        // The nearest point lights and the sun, for every variant drawn by this camera.
        std::vector<const Light*> near = points;
        std::sort(near.begin(), near.end(), [&](const Light* a, const Light* b) {
            return (a->transform()->position() - camPos).SqrMagnitude() < (b->transform()->position() - camPos).SqrMagnitude();
        });
        int pc = std::min<int>(4, static_cast<int>(near.size()));
        float pp[16] = {}, pcol[12] = {};
        for (int i = 0; i < pc; ++i) {
            Vector3 p = near[i]->transform()->position();
            pp[i * 4] = p.x;
            pp[i * 4 + 1] = p.y;
            pp[i * 4 + 2] = p.z;
            pp[i * 4 + 3] = std::max(near[i]->range, 1e-3f);
            pcol[i * 3] = near[i]->color.r * near[i]->intensity;
            pcol[i * 3 + 1] = near[i]->color.g * near[i]->intensity;
            pcol[i * 3 + 2] = near[i]->color.b * near[i]->intensity;
        }
        Vector3 sunDir = sun ? sun->transform()->forward() : Vector3{0, -1, 0};
        Color sunCol = sun ? Color{sun->color.r * sun->intensity, sun->color.g * sun->intensity,
                                   sun->color.b * sun->intensity, 1}
                           : Color{0, 0, 0, 1};
        // Cull and collect. The batched path also skips what solid boxes nearer the camera
        // hide, testing nearest first; the one-call-per-box baseline draws in scene order.
        g.opaque.clear();
        g.blended.clear();
        g.candidates.clear();
        // Queues the renderer's draws; true when they can hide what lies behind them.
        auto collect = [&](size_t i, const std::shared_ptr<Mesh>& mesh, const Bounds& world, int band) {
            MeshRenderer* r = renderers[i];
            bool pointLit = false;
            for (int l = 0; l < pc && !pointLit; ++l) {
                // Squared distance from the light to the box, against its range with a little slack.
                Vector3 c{pp[l * 4], pp[l * 4 + 1], pp[l * 4 + 2]};
                Vector3 lo = world.min(), hi = world.max();
                Vector3 q{std::clamp(c.x, lo.x, hi.x), std::clamp(c.y, lo.y, hi.y), std::clamp(c.z, lo.z, hi.z)};
                float reach = pp[l * 4 + 3] * 1.001f + 0.01f;
                pointLit = (q - c).SqrMagnitude() < reach * reach;
            }
            ++stats.visibleRenderers;
            GpuMesh* gpu = g.Upload(mesh);
            const auto& mats = r->sharedMaterials();
            bool solid = mesh->solidBox();
            for (int s = 0; s < mesh->subMeshCount(); ++s) {
                const Material* m = mats.empty() ? nullptr : mats[std::min<size_t>(s, mats.size() - 1)].get();
                if (!m) m = &DefaultMaterial();
                DrawItem item{mesh.get(), gpu, s, m, static_cast<uint32_t>(i),
                              (r->transform()->position() - camPos).SqrMagnitude(), band, pointLit};
                if (m->transparent()) {
                    g.blended.push_back(item);
                    solid = false;
                } else {
                    g.opaque.push_back(item);
                }
            }
            return solid;
        };
        for (size_t i = 0; i < renderers.size(); ++i) {
            MeshRenderer* r = renderers[i];
            if (!(mask & (1u << (r->owner()->layer() & 31)))) continue;
            const MeshFilter* f = r->filter();
            if (!f || !f->sharedMesh()) continue;
            const std::shared_ptr<Mesh>& mesh = f->sharedMesh();
            const Matrix4x4& toWorld = r->transform()->localToWorldMatrix();
            Bounds world = mesh->bounds().Transformed(toWorld);
            if (!Visible(planes, world)) continue;
            if (instancing)
                g.candidates.push_back({static_cast<uint32_t>(i), world, ScreenBox::Project(viewProj, mesh->bounds(), toWorld)});
            else
                collect(i, mesh, world, 0);
        }
        if (instancing) {
            std::sort(g.candidates.begin(), g.candidates.end(), [](const Candidate& a, const Candidate& b) {
                return a.box.nearZ < b.box.nearZ || (a.box.nearZ == b.box.nearZ && a.renderer < b.renderer);
            });
            int ow = std::min(vw, kOcclusionWidth);
            g.occlusion.Begin(ow, std::max(1, static_cast<int>(std::lround(static_cast<float>(ow) * vh / vw))));
            size_t bands = std::clamp<size_t>(g.candidates.size() / kMinBandRenderers, 1, kDepthBands);
            for (size_t k = 0; k < g.candidates.size(); ++k) {
                const Candidate& c = g.candidates[k];
                if (g.occlusion.Hidden(c.box)) continue;
                int band = static_cast<int>(k * bands / g.candidates.size());
                if (collect(c.renderer, renderers[c.renderer]->filter()->sharedMesh(), c.world, band))
                    g.occlusion.AddOccluder(c.box);
            }
            std::sort(g.opaque.begin(), g.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
                if (a.material->renderQueue != b.material->renderQueue) return a.material->renderQueue < b.material->renderQueue;
                if (a.band != b.band) return a.band < b.band;
                if (a.material != b.material) return a.material < b.material;
                if (a.pointLit != b.pointLit) return a.pointLit < b.pointLit;
                if (a.mesh != b.mesh) return a.mesh < b.mesh;
                if (a.submesh != b.submesh) return a.submesh < b.submesh;
                return a.distance < b.distance;  // front to back inside a batch: less overdraw
            });
        } else {
            std::stable_sort(g.opaque.begin(), g.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
                return a.material->renderQueue < b.material->renderQueue;
            });
        }
        std::stable_sort(g.blended.begin(), g.blended.end(),
                         [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });

        ++g.pass;
        auto setFrameUniforms = [&](const LitProgram& p) {
            glUniformMatrix4fv(p.uViewProj, 1, GL_FALSE, vpf);
            glUniform3f(p.uAmbient, rs.ambientLight.r, rs.ambientLight.g, rs.ambientLight.b);
            glUniform3f(p.uSunDir, sunDir.x, sunDir.y, sunDir.z);
            glUniform3f(p.uSunColor, sunCol.r, sunCol.g, sunCol.b);
            glUniform1i(p.uPointCount, pc);
            glUniform4fv(p.uPointPos, 4, pp);
            glUniform3fv(p.uPointColor, 4, pcol);
            glUniform3f(p.uFogColor, rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
            glUniform2f(p.uFogRange, rs.fogStartDistance, rs.fogEndDistance);
            glUniform3f(p.uCamPos, camPos.x, camPos.y, camPos.z);
            glUniform1i(p.uTex, 0);
        };
        glActiveTexture(GL_TEXTURE0);
        LitProgram* program = nullptr;

        // False when the variant does not build: the draw is left out.
        auto setMaterial = [&](const Material& m, bool pointLit) {
            std::shared_ptr<Texture> tex = m.mainTexture();
            unsigned key = (instancing ? kInstanced : 0u) | (tex ? kTextured : 0u);
            key |= m.unlit ? kUnlit : (pointLit ? kPointLights : 0u) | (rs.fog ? kFog : 0u);
            LitProgram* want = &g.Lit(key);
            if (!want->id) return false;
            if (want != program) {
                program = want;
                glUseProgram(program->id);
                if (want->pass != g.pass) {
                    want->pass = g.pass;
                    setFrameUniforms(*want);
                }
            }
            Color c = m.color();
            glUniform4f(program->uColor, c.r, c.g, c.b, c.a);
            Vector4 st = m.GetVector("_MainTex_ST");
            glUniform4f(program->uTexST, st.x, st.y, st.z, st.w);
            Color e = m.IsKeywordEnabled("_EMISSION") ? m.GetColor("_EmissionColor") : Color{0, 0, 0, 0};
            glUniform3f(program->uEmission, e.r, e.g, e.b);
            if (tex) glBindTexture(GL_TEXTURE_2D, g.TextureId(tex));
            return true;
        };

        // Instance data for both lists, uploaded once.
        auto drawList = [&](std::vector<DrawItem>& items, bool batch) {
            if (items.empty()) return;
            g.instanceData.resize(items.size() * 16);
            for (size_t i = 0; i < items.size(); ++i)
                std::copy_n(&g.matrices[items[i].matrix * 16], 16, &g.instanceData[i * 16]);
            if (g.slotInUse == g.instanceSlots.size()) {
                g.instanceSlots.emplace_back();
                glGenBuffers(1, &g.instanceSlots.back().vbo);
            }
            Impl::InstanceSlot& slot = g.instanceSlots[g.slotInUse++];
            glBindBuffer(GL_ARRAY_BUFFER, slot.vbo);
            if (slot.data != g.instanceData) {
                slot.data = g.instanceData;
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(slot.data.size() * sizeof(float)), slot.data.data(),
                             GL_DYNAMIC_DRAW);
            }
            GLuint instanceVbo = slot.vbo;
            const Material* current = nullptr;
            bool currentPointLit = false, usable = false;
            size_t i = 0;
            while (i < items.size()) {
                size_t j = i + 1;
                if (batch)
                    while (j < items.size() && items[j].mesh == items[i].mesh && items[j].material == items[i].material &&
                           items[j].submesh == items[i].submesh && items[j].band == items[i].band &&
                           items[j].pointLit == items[i].pointLit)
                        ++j;
                const DrawItem& it = items[i];
                if (it.material != current || it.pointLit != currentPointLit) {
                    usable = setMaterial(*it.material, it.pointLit);
                    current = it.material;
                    currentPointLit = it.pointLit;
                }
                if (!usable) {
                    i = j;
                    continue;
                }
                auto [first, count] = it.gpu->submeshes[it.submesh];
                glBindVertexArray(it.gpu->vao);
                if (instancing) {
                    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
                    for (int c = 0; c < 4; ++c) {
                        glEnableVertexAttribArray(3 + c);
                        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, 64,
                                              reinterpret_cast<void*>(i * 64 + static_cast<size_t>(c) * 16));
                        glVertexAttribDivisor(3 + c, 1);
                    }
                    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                                            reinterpret_cast<void*>(static_cast<size_t>(first) * 4),
                                            static_cast<GLsizei>(j - i));
                    ++stats.drawCalls;
                } else {
                    for (int c = 0; c < 4; ++c) glDisableVertexAttribArray(3 + c);
                    for (size_t k = i; k < j; ++k) {
                        glUniformMatrix4fv(program->uModel, 1, GL_FALSE, &g.instanceData[k * 16]);
                        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                                       reinterpret_cast<void*>(static_cast<size_t>(first) * 4));
                        ++stats.drawCalls;
                    }
                }
                stats.instances += static_cast<int>(j - i);
                // Hand a finished depth band to the GPU now: a software rasteriser's threads
                // then fill it while this thread records the next band.
                if (batch && j < items.size() && items[j].band != it.band) glFlush();
                i = j;
            }
        };

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        drawList(g.opaque, instancing);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        drawList(g.blended, false);  // strictly back to front

        // Line renderers as camera-facing ribbons, then debug lines.
        g.lineVerts.clear();
        for (const LineRenderer* lr : LineRenderer::allLines()) {
            if (!(mask & (1u << (lr->owner()->layer() & 31)))) continue;
            std::vector<Vector3> pts = lr->WorldPositions();
            if (lr->loop && pts.size() > 2) pts.push_back(pts.front());
            if (pts.size() < 2) continue;
            Color tint = lr->material ? lr->material->color() : Color{1, 1, 1, 1};
            size_t n = pts.size();
            std::vector<Vector3> left(n), right(n);
            std::vector<Color> cols(n);
            for (size_t i = 0; i < n; ++i) {
                float t = static_cast<float>(i) / static_cast<float>(n - 1);
                Vector3 tangent = pts[std::min(i + 1, n - 1)] - pts[i > 0 ? i - 1 : 0];
                Vector3 side = Vector3::Cross(tangent, camPos - pts[i]).Normalized();
                float w = math::Lerp(lr->startWidth, lr->endWidth, t) * 0.5f;
                left[i] = pts[i] - side * w;
                right[i] = pts[i] + side * w;
                Color a = lr->startColor, b = lr->endColor;
                cols[i] = {math::Lerp(a.r, b.r, t) * tint.r, math::Lerp(a.g, b.g, t) * tint.g,
                           math::Lerp(a.b, b.b, t) * tint.b, math::Lerp(a.a, b.a, t) * tint.a};
            }
            auto put = [&](Vector3 p, Color c) { g.lineVerts.push_back({p.x, p.y, p.z, c.r, c.g, c.b, c.a}); };
            for (size_t i = 0; i + 1 < n; ++i) {
                put(left[i], cols[i]);
                put(right[i], cols[i]);
                put(right[i + 1], cols[i + 1]);
                put(left[i], cols[i]);
                put(right[i + 1], cols[i + 1]);
                put(left[i + 1], cols[i + 1]);
            }
        }
        glUseProgram(g.line);
        glUniformMatrix4fv(g.uLineViewProj, 1, GL_FALSE, vpf);
        glBindVertexArray(g.lineVao);
        glBindBuffer(GL_ARRAY_BUFFER, g.lineVbo);
        glDisable(GL_CULL_FACE);
        if (!g.lineVerts.empty()) {
            glDepthMask(GL_FALSE);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.lineVerts.size() * sizeof(LineVertex)),
                         g.lineVerts.data(), GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(g.lineVerts.size()));
            ++stats.drawCalls;
        }
        for (bool depth : {true, false}) {
            g.lineVerts.clear();
            for (const DebugLine& l : DebugDraw::lines()) {
                if (l.depthTest != depth) continue;
                g.lineVerts.push_back({l.from.x, l.from.y, l.from.z, l.color.r, l.color.g, l.color.b, l.color.a});
                g.lineVerts.push_back({l.to.x, l.to.y, l.to.z, l.color.r, l.color.g, l.color.b, l.color.a});
            }
            if (g.lineVerts.empty()) continue;
            if (depth) glEnable(GL_DEPTH_TEST);
            else glDisable(GL_DEPTH_TEST);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.lineVerts.size() * sizeof(LineVertex)),
                         g.lineVerts.data(), GL_STREAM_DRAW);
            glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(g.lineVerts.size()));
            ++stats.drawCalls;
        }
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);

        // This camera's canvases: over the whole picture, clipped to the camera's viewport.
        glViewport(0, 0, sceneW_, sceneH_);
        stats.drawCalls += g.DrawOverlay(cam);
    }

    // Scale the picture to the screen.
    glDisable(GL_SCISSOR_TEST);
    if (!direct) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g.sceneTarget.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, surface_->framebuffer());
        glBlitFramebuffer(0, 0, sceneW_, sceneH_, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT,
                          sceneW_ == sw && sceneH_ == sh ? GL_NEAREST : GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, surface_->framebuffer());
    // Screen-space canvases at full resolution, over every camera.
    glViewport(0, 0, sw, sh);
    stats.drawCalls += g.DrawOverlay(nullptr);
    if (++g.frame % 120 == 0) g.Collect();
}

void GlRenderer::Present() { surface_->Present(); }

bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h) {
    w = surface_->width();
    h = surface_->height();
    rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, surface_->framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL rows run bottom-up; images are stored top-down.
    size_t row = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* a = &rgba[y * row];
        uint8_t* b = &rgba[(h - 1 - y) * row];
        std::copy_n(a, row, tmp.data());
        std::copy_n(b, row, a);
        std::copy_n(tmp.data(), row, b);
    }
    return glGetError() == GL_NO_ERROR;
}

}  // namespace engine::detail
