// The frame in passes over the DrawList: begin (picture size, scene target, clear), build the
// list (no GL), then per camera the passes of kCameraPasses, then the scale to the screen and
// the screen-space overlay. Each pass sets the GL state it draws with.
#include "engine/render/gl/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Overlay.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlShaders.h"
#include "engine/render/gl/RenderTarget.h"

namespace engine::detail {

namespace {

struct GpuMesh {
    std::weak_ptr<Mesh> source;
    uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ebo = 0;
    std::vector<std::pair<uint32_t, uint32_t>> submeshes;  // first index, count
    bool instanceAttribs = false;  // its vertex array has the per-instance matrix inputs on
};

struct GpuTexture {
    std::weak_ptr<Texture> source;
    uint64_t version = 0;
    GLuint id = 0;
};

}  // namespace

struct GlRenderer::Impl {
    std::unordered_map<unsigned, LitProgram> lit;  // by variant bits
    uint64_t pass = 0;                             // counts camera passes
    LitProgram* program = nullptr;                 // in use in the camera being drawn
    GLuint line = 0;
    GLint uLineViewProj = -1;
    // One instance buffer per list drawn in a frame; unchanged data (static boxes, a still
    // camera) is not uploaded again.
    struct InstanceSlot {
        GLuint vbo = 0;
        std::vector<float> data;
        std::vector<uint32_t> items;  // the matrices in it, in order
        uint64_t version = 0;         // DrawList::matricesVersion when it was filled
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
    DrawListBuilder builder;
    DrawList list;                    // this frame's
    const std::vector<float>* instanceData = nullptr;  // the matrices of the list being drawn, in its order
    GLuint boundVao = 0;  // bound by the batch before, in the bucket being drawn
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
        std::string why;
        if (!LinkLit(key, p, why)) {
            Log::Error("lit shader variant " + std::to_string(key) + ": " + why);
            if (error) *error = why;
        }
        return p;
    }

    void DropSceneTarget() { sceneTarget.Drop(); }

    void EnsureSceneTarget(int w, int h) {
        if (sceneTarget.fbo && w == fboW && h == fboH) return;
        DropSceneTarget();
        fboW = w;
        fboH = h;
        sceneTarget.Create(w, h);
    }

    // The GPU copy of `mesh` when it is current; null when it must be uploaded.
    GpuMesh* Uploaded(const Mesh& mesh) {
        auto found = meshes.find(&mesh);
        if (found == meshes.end()) return nullptr;
        GpuMesh& g = found->second;
        return g.vao && g.version == mesh.version() && !g.source.expired() ? &g : nullptr;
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
            for (uint32_t i : t)
                idx.push_back(i < v.size() ? i : 0);  // bad indices must not read past the buffer
            g.submeshes.push_back({first, static_cast<uint32_t>(t.size())});
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)),
                     idx.data(), GL_STATIC_DRAW);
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
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t->pixels().data());
        GLint filter = t->filterPoint ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        t->filterPoint ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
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
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(OverlayVertex)),
                     verts.data(), GL_STREAM_DRAW);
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

    // The passes every camera runs, in the order of kCameraPasses.
    using CameraPass = void (Impl::*)(const CameraDraws&, RenderStats&);
    static const CameraPass kCameraPasses[];
    void DrawCamera(const CameraDraws& cam, RenderStats& stats);
    void ClearView(const CameraDraws& cam, RenderStats& stats);
    void DrawOpaque(const CameraDraws& cam, RenderStats& stats);
    void DrawBlended(const CameraDraws& cam, RenderStats& stats);
    void DrawRibbons(const CameraDraws& cam, RenderStats& stats);
    void DrawDebugLines(const CameraDraws& cam, RenderStats& stats);
    void DrawCameraOverlay(const CameraDraws& cam, RenderStats& stats);

    void SetFrameUniforms(const LitProgram& p, const CameraDraws& cam);
    bool UseMaterial(const CameraDraws& cam, const Material& m, bool pointLit);
    GLuint UploadInstances(const std::vector<DrawItem>& items);
    void DrawBucket(const CameraDraws& cam, const engine::DrawBucket& bucket, RenderStats& stats);
    void SubmitBatch(const DrawItem& first, const DrawBatch& batch, GLuint instanceVbo, RenderStats& stats);
    void UseLines(const CameraDraws& cam);
    void DrawLines(GLenum mode, const std::vector<LineVertex>& verts, RenderStats& stats);
};

GlRenderer::GlRenderer(std::unique_ptr<Surface> surface)
    : surface_(std::move(surface)), impl_(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
    impl_.reset();  // GL objects go while the surface's context is still current
    surface_.reset();
}

bool GlRenderer::Init(std::string& error) {
    Impl& g = *impl_;
    // The fullest variants, so a shader fault shows at start-up rather than mid-game.
    for (unsigned k : {kInstanced | kTextured | kPointLights | kFog, kTextured | kPointLights | kFog})
        if (!g.Lit(k, &error).id) return false;
    g.line = LinkLines(error);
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
    g.overlay = LinkOverlay(error);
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

// What a camera draws, in order: its clear, its meshes, then what goes over them. A new kind
// of drawing (particles, trails, decals) is a new pass here over a new part of CameraDraws.
const GlRenderer::Impl::CameraPass GlRenderer::Impl::kCameraPasses[] = {
    &Impl::ClearView,   &Impl::DrawOpaque,     &Impl::DrawBlended,
    &Impl::DrawRibbons, &Impl::DrawDebugLines, &Impl::DrawCameraOverlay,
};

void GlRenderer::Impl::DrawCamera(const CameraDraws& cam, RenderStats& stats) {
    ++stats.cameras;
    stats.visibleRenderers += cam.visibleRenderers;
    for (CameraPass p : kCameraPasses) (this->*p)(cam, stats);
}

void GlRenderer::Impl::ClearView(const CameraDraws& cam, RenderStats&) {
    const Viewport& v = cam.viewport;
    glViewport(v.x, v.y, v.width, v.height);
    glScissor(v.x, v.y, v.width, v.height);
    glEnable(GL_SCISSOR_TEST);
    if (cam.clearFlags == CameraClearFlags::SolidColor || cam.clearFlags == CameraClearFlags::Skybox) {
        glClearColor(cam.background.r, cam.background.g, cam.background.b, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (cam.clearFlags == CameraClearFlags::Depth) {
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    // Each lit variant takes this camera's frame uniforms when it is first used.
    ++pass;
    program = nullptr;
}

void GlRenderer::Impl::DrawOpaque(const CameraDraws& cam, RenderStats& stats) {
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    DrawBucket(cam, cam.opaque, stats);
}

void GlRenderer::Impl::DrawBlended(const CameraDraws& cam, RenderStats& stats) {
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawBucket(cam, cam.blended, stats);
}

void GlRenderer::Impl::DrawRibbons(const CameraDraws& cam, RenderStats& stats) {
    UseLines(cam);
    glEnable(GL_DEPTH_TEST);
    DrawLines(GL_TRIANGLES, cam.ribbons, stats);
}

// Every camera draws the frame's debug lines: depth-tested ones, then those over everything.
void GlRenderer::Impl::DrawDebugLines(const CameraDraws& cam, RenderStats& stats) {
    UseLines(cam);
    for (int k = 0; k < 2; ++k) {
        if (list.debugLines[k].empty()) continue;
        if (k == 0)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        DrawLines(GL_LINES, list.debugLines[k], stats);
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// This camera's canvases: over the whole picture, clipped to the camera's viewport.
void GlRenderer::Impl::DrawCameraOverlay(const CameraDraws& cam, RenderStats& stats) {
    glViewport(0, 0, list.width, list.height);
    stats.drawCalls += DrawOverlay(cam.camera);
}

void GlRenderer::Impl::SetFrameUniforms(const LitProgram& p, const CameraDraws& cam) {
    const RenderSettingsState& rs = list.settings;
    const PointLightSet& points = cam.points;
    glUniformMatrix4fv(p.uViewProj, 1, GL_FALSE, cam.viewProj);
    glUniform3f(p.uAmbient, rs.ambientLight.r, rs.ambientLight.g, rs.ambientLight.b);
    glUniform3f(p.uSunDir, list.sunDirection.x, list.sunDirection.y, list.sunDirection.z);
    glUniform3f(p.uSunColor, list.sunColor.r, list.sunColor.g, list.sunColor.b);
    glUniform1i(p.uPointCount, points.count);
    glUniform4fv(p.uPointPos, PointLightSet::kMax, points.position);
    glUniform3fv(p.uPointColor, PointLightSet::kMax, points.color);
    glUniform3f(p.uFogColor, rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
    glUniform2f(p.uFogRange, rs.fogStartDistance, rs.fogEndDistance);
    glUniform3f(p.uCamPos, cam.position.x, cam.position.y, cam.position.z);
    glUniform1i(p.uTex, 0);
}

// False when the variant does not build: the draw is left out.
bool GlRenderer::Impl::UseMaterial(const CameraDraws& cam, const Material& m, bool pointLit) {
    const Material::Resolved& values = m.resolved();
    const std::shared_ptr<Texture>& tex = values.mainTexture;
    unsigned key = (list.instancing ? kInstanced : 0u) | (tex ? kTextured : 0u);
    key |= m.unlit ? kUnlit : (pointLit ? kPointLights : 0u) | (list.settings.fog ? kFog : 0u);
    LitProgram* want = &Lit(key);
    if (!want->id) return false;
    if (want != program) {
        program = want;
        glUseProgram(program->id);
        if (want->pass != pass) {
            want->pass = pass;
            SetFrameUniforms(*want, cam);
        }
    }
    const Color& c = values.color;
    glUniform4f(program->uColor, c.r, c.g, c.b, c.a);
    const Vector4& st = values.mainTextureST;
    glUniform4f(program->uTexST, st.x, st.y, st.z, st.w);
    const Color& e = values.emission;
    glUniform3f(program->uEmission, e.r, e.g, e.b);
    if (tex) glBindTexture(GL_TEXTURE_2D, TextureId(tex));
    return true;
}

// The items' matrices in their order, into the next instance buffer of the frame (left bound).
// Written (and uploaded) only when the list's matrices differ from the buffer's: the same
// renderers in the same order, none of them moved since, is the same buffer.
GLuint GlRenderer::Impl::UploadInstances(const std::vector<DrawItem>& items) {
    if (slotInUse == instanceSlots.size()) {
        instanceSlots.emplace_back();
        glGenBuffers(1, &instanceSlots.back().vbo);
    }
    InstanceSlot& slot = instanceSlots[slotInUse++];
    glBindBuffer(GL_ARRAY_BUFFER, slot.vbo);
    instanceData = &slot.data;
    bool same = slot.items.size() == items.size() && !slot.data.empty();
    for (size_t i = 0; same && i < items.size(); ++i)
        same = slot.items[i] == items[i].matrix && list.matrixChanged[items[i].matrix] <= slot.version;
    if (same) return slot.vbo;
    slot.version = list.matricesVersion;
    slot.items.resize(items.size());
    slot.data.resize(items.size() * 16);
    for (size_t i = 0; i < items.size(); ++i) {
        slot.items[i] = items[i].matrix;
        std::copy_n(&list.matrices[items[i].matrix * 16], 16, &slot.data[i * 16]);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(slot.data.size() * sizeof(float)), slot.data.data(),
                 GL_DYNAMIC_DRAW);
    return slot.vbo;
}

void GlRenderer::Impl::DrawBucket(const CameraDraws& cam, const engine::DrawBucket& bucket,
                                  RenderStats& stats) {
    if (bucket.items.empty()) return;
    GLuint instanceVbo = UploadInstances(bucket.items);
    boundVao = 0;
    const Material* current = nullptr;
    bool currentPointLit = false, usable = false;
    for (const DrawBatch& b : bucket.batches) {
        const DrawItem& it = bucket.items[b.first];
        if (it.material != current || it.pointLit != currentPointLit) {
            usable = UseMaterial(cam, *it.material, it.pointLit);
            current = it.material;
            currentPointLit = it.pointLit;
        }
        if (!usable) continue;
        SubmitBatch(it, b, instanceVbo, stats);
        // Hand a finished depth band to the GPU now: a software rasteriser's threads then
        // fill it while this thread records the next band.
        if (b.endsBand) glFlush();
    }
}

void GlRenderer::Impl::SubmitBatch(const DrawItem& it, const DrawBatch& b, GLuint instanceVbo,
                                   RenderStats& stats) {
    GpuMesh* gpu = Uploaded(*it.mesh);
    if (!gpu) {
        gpu = Upload(it.renderer->filter()->sharedMesh());
        boundVao = 0;  // the upload left none bound
    }
    auto [first, count] = gpu->submeshes[it.submesh];
    // The mesh's layout is bound once for a run of its batches; only the matrices' place in
    // the instance buffer moves from batch to batch.
    if (gpu->vao != boundVao) {
        glBindVertexArray(gpu->vao);
        boundVao = gpu->vao;
    }
    void* firstIndex = reinterpret_cast<void*>(static_cast<size_t>(first) * 4);
    if (list.instancing) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        if (!gpu->instanceAttribs) {
            for (int c = 0; c < 4; ++c) {
                glEnableVertexAttribArray(3 + c);
                glVertexAttribDivisor(3 + c, 1);
            }
            gpu->instanceAttribs = true;
        }
        for (int c = 0; c < 4; ++c)
            glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, 64,
                                  reinterpret_cast<void*>(b.first * size_t{64} + static_cast<size_t>(c) * 16));
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, firstIndex,
                                static_cast<GLsizei>(b.count));
        ++stats.drawCalls;
    } else {
        if (gpu->instanceAttribs) {
            for (int c = 0; c < 4; ++c) glDisableVertexAttribArray(3 + c);
            gpu->instanceAttribs = false;
        }
        for (size_t k = b.first; k < b.first + b.count; ++k) {
            glUniformMatrix4fv(program->uModel, 1, GL_FALSE, &(*instanceData)[k * 16]);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, firstIndex);
            ++stats.drawCalls;
        }
    }
    stats.instances += static_cast<int>(b.count);
}

// Lines and ribbons blend over the picture without writing depth, both faces drawn.
void GlRenderer::Impl::UseLines(const CameraDraws& cam) {
    glUseProgram(line);
    glUniformMatrix4fv(uLineViewProj, 1, GL_FALSE, cam.viewProj);
    glBindVertexArray(lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
}

void GlRenderer::Impl::DrawLines(GLenum mode, const std::vector<LineVertex>& verts, RenderStats& stats) {
    if (verts.empty()) return;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(LineVertex)), verts.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(mode, 0, static_cast<GLsizei>(verts.size()));
    ++stats.drawCalls;
}

void GlRenderer::PrepareScene(bool instancing) {
    Impl& g = *impl_;
    bool points = false;
    for (const Light* l : Light::allLights())
        if (l->isActiveAndEnabled() && l->type != LightType::Directional) points = true;
    const bool fog = RenderSettings::Get().fog;
    auto prepare = [&](const Material& m) {
        const Material::Resolved& values = m.resolved();
        unsigned key = (instancing ? kInstanced : 0u) | (values.mainTexture ? kTextured : 0u);
        if (m.unlit) {
            g.Lit(key | kUnlit);
        } else {
            g.Lit(key | (fog ? kFog : 0u));
            if (points) g.Lit(key | kPointLights | (fog ? kFog : 0u));
        }
        if (values.mainTexture) g.TextureId(values.mainTexture);
    };
    const Material missing;  // lit and untextured, as the stand-in for a missing material
    for (const MeshRenderer* r : MeshRenderer::allRenderers()) {
        const MeshFilter* f = r->filter();
        if (!f || !f->sharedMesh()) continue;
        if (!g.Uploaded(*f->sharedMesh())) g.Upload(f->sharedMesh());
        if (r->sharedMaterials().empty()) prepare(missing);
        for (const auto& m : r->sharedMaterials()) prepare(m ? *m : missing);
    }
}

void GlRenderer::DrawUnseen(bool instancing) {
    RenderStats unused;
    DrawFrame(instancing, unused);
    glFinish();
}

void GlRenderer::DrawFrame(bool instancing, RenderStats& stats) {
    Impl& g = *impl_;
    stats = {};
    bool direct = BeginFrame();
    g.builder.Build(sceneW_, sceneH_, instancing, g.list);
    g.slotInUse = 0;
    for (const CameraDraws& cam : g.list.cameras) g.DrawCamera(cam, stats);
    Upscale(direct);
    // Screen-space canvases at full resolution, over every camera.
    glViewport(0, 0, surface_->width(), surface_->height());
    stats.drawCalls += g.DrawOverlay(nullptr);
    if (++g.frame % 120 == 0) g.Collect();
}

// Sizes the picture at the render scale, binds where it is drawn and clears it. True when the
// scene goes straight into the final picture.
bool GlRenderer::BeginFrame() {
    surface_->BeginFrame();
    int sw = surface_->width(), sh = surface_->height();
    float scale = QualitySettings::renderScale();
    sceneW_ = std::max(1, static_cast<int>(std::lround(sw * scale)));
    sceneH_ = std::max(1, static_cast<int>(std::lround(sh * scale)));
    // At full scale the scene goes straight into a final picture that has depth: no copy.
    bool direct = sceneW_ == sw && sceneH_ == sh && surface_->hasDepth();
    if (!direct) impl_->EnsureSceneTarget(sceneW_, sceneH_);
    glBindFramebuffer(GL_FRAMEBUFFER, direct ? surface_->framebuffer() : impl_->sceneTarget.fbo);
    glViewport(0, 0, sceneW_, sceneH_);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFrontFace(GL_CW);  // our triangles wind clockwise seen from the front
    return direct;
}

// Scales the picture to the screen and leaves the screen bound.
void GlRenderer::Upscale(bool direct) {
    int sw = surface_->width(), sh = surface_->height();
    glDisable(GL_SCISSOR_TEST);
    if (!direct) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->sceneTarget.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, surface_->framebuffer());
        glBlitFramebuffer(0, 0, sceneW_, sceneH_, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT,
                          sceneW_ == sw && sceneH_ == sh ? GL_NEAREST : GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, surface_->framebuffer());
}

void GlRenderer::Present() {
    surface_->Present();
}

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
