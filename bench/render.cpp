// A city frame offscreen at 1280x720 on whatever GL the machine has (Mesa's software
// rasteriser in CI): 5,000 static boxes in 10 materials, drawn by the renderer's own path
// (frustum and occlusion culling, depth bands, instancing). Two comparisons, each from the
// medians of the repetitions:
// - against raw GL on the same context: the same lit shader variant, view, lights and
//   picture size, every box drawn with one instanced call per material from matrices
//   uploaded once (what a hand-written renderer of this static scene would do), finished
//   with glFinish as the offscreen frame is; the engine culls, so it should take no longer;
// - against the engine's own one-call-per-box path (same shader, view and frustum test, one
//   model-matrix uniform per box in scene order), for the draw-call count.
//
// For instruction counts on a noisy machine, run one path's frames under callgrind, counting
// only inside MeasuredFrames (LP_NUM_THREADS=0 keeps Mesa's rasteriser on the calling thread,
// so the count holds all of a frame's work):
//   LP_NUM_THREADS=0 valgrind --tool=callgrind --toggle-collect='*MeasuredFrames*'
//   build/bench/bench/render --profile engine 20
// (paths: engine, raw); divide the instructions by the frame count.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "Medians.h"
#include "engine/app/Host.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/GlShaders.h"
#include "framework/Game.h"

using namespace engine;

namespace {

// Sets up one offscreen city, shared by all the paths, and times drawing it through the engine
// with instancing on, through the engine with it off, and through hand-written GL calls. The raw
// path borrows the engine's GL context, box matrices, material colours, camera and sun, so the
// city must exist before its setup runs. Normally main runs the benchmarks, prints the comparisons
// and then checks the two engine paths pixel by pixel; with --profile it runs a fixed number of
// frames of one path instead. The host is released last, as the other pointers to the scene depend
// on it.
constexpr int kBoxes = 5000;
constexpr int kMaterials = 10;

// Only the host and the materials are held by owning pointers here. The rest point into what the
// host runs and must not be used once it is reset.
struct City {
    std::unique_ptr<Host> host;
    RenderModule* render = nullptr;
    std::shared_ptr<Material> mats[kMaterials];
    std::vector<SceneObject*> boxes;
    Camera* camera = nullptr;
    Light* sun = nullptr;
};

// The lambda runs on the first call only, and later calls return the same city. Moving the struct
// out of it leaves the raw pointers valid, since the host itself stays where it is on the heap.
City& TheCity() {
    static City city = [] {
        City c;
        Log::SetQuiet(true);
        RegisterGame();
        HostConfig cfg;
        cfg.renderBackend = static_cast<int>(RenderBackendKind::Offscreen);
        // The raw path has 1280 x 720 written into its renderbuffers and viewport, so a change of
        // size here must be made there too, or the two would fill different numbers of pixels.
        cfg.width = 1280;
        cfg.height = 720;
        cfg.runStartupHooks = false;
        c.host = std::make_unique<Host>(cfg);
        c.render = c.host->GetModule<RenderModule>();
        c.host->StartWithScene(Json::parse(R"({"objects": []})"), "Bench");
        auto& mats = c.mats;
        // Gives ten distinct colours, from red 0.3 and blue 0.9 at i = 0 to red 0.93 and blue 0.36
        // at i = 9.
        for (int i = 0; i < kMaterials; ++i)
            mats[i] = Material::OfColor({0.3f + 0.07f * i, 0.5f, 0.9f - 0.06f * i, 1});
        auto cube = Mesh::Find("Cube");
        // 100 x 50 blocks on a 4 m grid, heights varying, all in front of the camera.
        for (int i = 0; i < kBoxes; ++i) {
            SceneObject* o = SceneObject::Create("Box");
            int gx = i % 100, gz = i / 100;
            // Heights run from 2 to 14 in a scattered but repeatable pattern: 7919 % 13 is 2, so
            // box 1 gets 4 and box 7 gets 2 + 14 % 13 = 3. The largest product, 4999 * 7919, still
            // fits in an int.
            float h = 2.0f + static_cast<float>((i * 7919) % 13);
            // Box 4999 has gx 99 and gz 49, which puts it at x 196, z 206. Setting y to half the
            // height keeps the bases level while the heights vary.
            o->transform()->SetLocalPosition({gx * 4.0f - 200, h * 0.5f, gz * 4.0f + 10});
            o->transform()->SetLocalScale({3, h, 3});
            o->AddComponent<MeshFilter>()->SetSharedMesh(cube);
            // RawGl::Init groups its matrices by this same i % kMaterials rule; if one changes
            // without the other, the boxes there get the wrong colours.
            o->AddComponent<MeshRenderer>()->SetSharedMaterial(mats[i % kMaterials]);
            c.boxes.push_back(o);
        }
        SceneObject* cam = SceneObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetLocalPosition({0, 40, -40});
        cam->transform()->SetEulerAngles({30, 0, 0});
        c.camera = cam->AddComponent<Camera>();
        // The far corners of the grid are a little over 300 units from the camera, so the far
        // plane cuts off none of the boxes.
        c.camera->farClipPlane = 600;
        SceneObject* sun = SceneObject::Create("Sun");
        sun->transform()->SetEulerAngles({50, -30, 0});
        c.sun = sun->AddComponent<Light>();
        return c;
    }();
    return city;
}

// Times whole host steps, not just the drawing. The counters are read after the loop and so
// describe the last frame, with culled boxes left out of the count.
void Frame(benchmark::State& state, bool instancing) {
    City& c = TheCity();
    if (!c.render->ok()) {
        state.SkipWithError(("no offscreen GL: " + c.render->failure()).c_str());
        return;
    }
    c.render->SetInstancing(instancing);
    c.host->Step();  // uploads and warms up outside the timing
    for (auto _ : state) c.host->Step();
    state.counters["draw_calls"] = c.render->stats().drawCalls;
    state.counters["boxes_drawn"] = c.render->stats().instances;
}

void BM_CityFrameBatched(benchmark::State& state) {
    Frame(state, true);
}
void BM_CityFrameOneCallPerBox(benchmark::State& state) {
    Frame(state, false);
}

// The same boxes drawn by hand on the engine's context, into a target of the same size.
struct RawGl {
    // Set once Init has succeeded, so that the benchmark, which the library may call many times,
    // sets up its GL objects once.
    bool ready = false;
    detail::LitProgram program;
    GLuint fbo = 0, color = 0, depth = 0, vbo = 0, ebo = 0, instances = 0;
    GLuint vao[kMaterials] = {};
    GLsizei indexCount = 0;
    int perMaterial[kMaterials] = {};

    // Needs the engine's context to be current and the boxes to be in place, as their matrices are
    // copied here and not read again. On failure it returns false with the reason in error.
    bool Init(City& c, std::string& error) {
        // Fog is compiled into the shader variant, so the key follows the scene's setting to keep
        // the shading work equal to the engine's.
        unsigned key = detail::kInstanced | (RenderSettings::Get().fog ? detail::kFog : 0u);
        if (!detail::LinkLit(key, program, error)) return false;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 1280, 720);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, 1280, 720);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            error = "incomplete framebuffer";
            return false;
        }
        auto cube = Mesh::Find("Cube");
        std::vector<float> verts;
        for (size_t i = 0; i < cube->vertices().size(); ++i) {
            Vector3 v = cube->vertices()[i], n = cube->normals()[i];
            Vector2 t = cube->uv()[i];
            // Eight floats make a 32-byte vertex: position at byte 0, normal at 12, texture
            // coordinates at 24. The attribute pointers below repeat these numbers.
            verts.insert(verts.end(), {v.x, v.y, v.z, n.x, n.y, n.z, t.x, t.y});
        }
        const auto& idx = cube->GetTriangles(0);
        indexCount = static_cast<GLsizei>(idx.size());
        // Matrices grouped by material, uploaded once: the boxes never move.
        std::vector<float> matrices;
        // Material 3 takes boxes 3, 13, 23 and so on up to 4993, 500 in all. Its matrices end up
        // next to one another, so a single instanced call can cover them.
        for (int m = 0; m < kMaterials; ++m)
            for (size_t i = m; i < c.boxes.size(); i += kMaterials) {
                const Matrix4x4& w = c.boxes[i]->transform()->localToWorldMatrix();
                // Written column by column, 16 floats or 64 bytes per box, so that the four vec4
                // attributes set up below each receive one column.
                for (int col = 0; col < 4; ++col)
                    for (int row = 0; row < 4; ++row) matrices.push_back(w.m[col][row]);
                ++perMaterial[m];
            }
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * 4), verts.data(),
                     GL_STATIC_DRAW);
        glGenBuffers(1, &ebo);
        glGenBuffers(1, &instances);
        glBindBuffer(GL_ARRAY_BUFFER, instances);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(matrices.size() * 4), matrices.data(),
                     GL_STATIC_DRAW);
        // The place where a material's matrices begin is stored in the attribute pointers, so each
        // material gets its own vertex array and Draw only has to switch between them.
        glGenVertexArrays(kMaterials, vao);
        size_t first = 0;
        for (int m = 0; m < kMaterials; ++m) {
            glBindVertexArray(vao[m]);
            // The index buffer binding belongs to the vertex array, so it is repeated for each
            // one. The data is uploaded once, on the first pass, when a vertex array is bound to
            // hold the binding.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
            if (m == 0)
                glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
                             GL_STATIC_DRAW);
            glBindBuffer(GL_ARRAY_BUFFER, vbo);
            for (int a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
            // glVertexAttribPointer records whichever array buffer is bound at the time, so this
            // switch must come after the vertex attributes and before the matrix ones.
            glBindBuffer(GL_ARRAY_BUFFER, instances);
            for (int k = 0; k < 4; ++k) {
                glEnableVertexAttribArray(3 + k);
                // For material 3, first is 1500, so its columns start at bytes 96000, 96016, 96032
                // and 96048. The divisor of 1 moves on by one matrix per box instead of per
                // vertex.
                glVertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, 64,
                                      reinterpret_cast<void*>(first * 64 + k * 16));
                glVertexAttribDivisor(3 + k, 1);
            }
            first += static_cast<size_t>(perMaterial[m]);
        }
        // Unbinding keeps later buffer and attribute calls on the shared context from altering the
        // last vertex array.
        glBindVertexArray(0);
        ready = glGetError() == GL_NO_ERROR;
        if (!ready) error = "GL error while setting up";
        return ready;
    }

    // The engine draws on the same context between calls, so the target, viewport, depth, culling
    // and blending state used here is set again on each frame.
    void Draw(const City& c) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, 1280, 720);
        glDisable(GL_SCISSOR_TEST);
        // glClear obeys both the scissor test and the depth mask, so these two must be set before
        // it, or part of the old picture or its depth could remain.
        glDepthMask(GL_TRUE);
        Color bg = c.camera->backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // GL's default front face is counter-clockwise. With back faces culled, the wrong winding
        // would show the insides of the boxes.
        glFrontFace(GL_CW);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        glUseProgram(program.id);
        // The view matrix stands on the right because it applies first, taking world space to
        // camera space before the projection.
        Projective vp = c.camera->projectionMatrix() * Projective::From(c.camera->worldToCameraMatrix());
        float m[16];
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row) m[col * 4 + row] = vp.m[col][row];
        const RenderSettingsState& rs = RenderSettings::Get();
        Vector3 sunDir = c.sun->transform()->forward();
        Vector3 camPos = c.camera->transform()->position();
        // Sixteen zeros cover the larger of the two point-light arrays, four vec4 values; the
        // other, four vec3 values, reads the first twelve.
        float none[16] = {};
        glUniformMatrix4fv(program.uViewProj, 1, GL_FALSE, m);
        glUniform3f(program.uAmbient, rs.ambientLight.r, rs.ambientLight.g, rs.ambientLight.b);
        glUniform3f(program.uSunDir, sunDir.x, sunDir.y, sunDir.z);
        glUniform3f(program.uSunColor, c.sun->color.r * c.sun->intensity, c.sun->color.g * c.sun->intensity,
                    c.sun->color.b * c.sun->intensity);
        glUniform1i(program.uPointCount, 0);
        glUniform4fv(program.uPointPos, 4, none);
        glUniform3fv(program.uPointColor, 4, none);
        glUniform3f(program.uFogColor, rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
        glUniform2f(program.uFogRange, rs.fogStartDistance, rs.fogEndDistance);
        glUniform3f(program.uCamPos, camPos.x, camPos.y, camPos.z);
        glUniform1i(program.uTex, 0);
        glUniform4f(program.uTexST, 1, 1, 0, 0);
        glUniform3f(program.uEmission, 0, 0, 0);
        for (int k = 0; k < kMaterials; ++k) {
            Color col = c.mats[k]->color();
            glUniform4f(program.uColor, col.r, col.g, col.b, col.a);
            glBindVertexArray(vao[k]);
            // The null pointer is an offset of 0 into the index buffer held by the bound vertex
            // array. There is no culling here, so all 500 boxes of the material are submitted.
            glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, perMaterial[k]);
        }
        glBindVertexArray(0);
        glFinish();
    }
};

void BM_RawGlInstanced(benchmark::State& state) {
    City& c = TheCity();
    if (!c.render->ok()) {
        state.SkipWithError(("no offscreen GL: " + c.render->failure()).c_str());
        return;
    }
    static RawGl raw;
    std::string error;
    if (!raw.ready && !raw.Init(c, error)) {
        state.SkipWithError(("raw GL: " + error).c_str());
        return;
    }
    // City and context exist by now, because TheCity() ran above.
    raw.Draw(c);  // warm up outside the timing
    for (auto _ : state) raw.Draw(c);
    // Constants suffice here, as Draw makes one call per material and leaves no box out.
    state.counters["draw_calls"] = kMaterials;
    state.counters["boxes_drawn"] = kBoxes;
}

// Must stay a separate, named function, because callgrind switches its counting on and off by this
// name. A null raw selects the engine path.
[[gnu::noinline]] void MeasuredFrames(City& c, RawGl* raw, int frames) {
    for (int i = 0; i < frames; ++i) {
        if (raw)
            raw->Draw(c);
        else
            c.host->Step();
    }
}

// Returns the process exit code: 2 for an unknown path, 1 when GL or the raw setup fails, 0 when
// the frames ran. The path is checked first, so a mistyped name does not cost building the city.
int Profile(const char* path, int frames) {
    const bool useRaw = std::strcmp(path, "raw") == 0;
    if (!useRaw && std::strcmp(path, "engine") != 0) {
        std::fprintf(stderr, "unknown path %s (engine or raw)\n", path);
        return 2;
    }
    City& c = TheCity();
    if (!c.render->ok()) {
        std::fprintf(stderr, "no offscreen GL: %s\n", c.render->failure().c_str());
        return 1;
    }
    static RawGl raw;
    std::string error;
    if (useRaw && !raw.Init(c, error)) {
        std::fprintf(stderr, "raw GL: %s\n", error.c_str());
        return 1;
    }
    c.render->SetInstancing(true);
    for (int i = 0; i < 3; ++i) {  // uploads and warms up, not counted
        if (useRaw)
            raw.Draw(c);
        else
            c.host->Step();
    }
    // Building the city, the raw setup and the three frames above lie outside this call, which
    // keeps one-time work out of the count.
    MeasuredFrames(c, useRaw ? &raw : nullptr, frames);
    std::printf("%s: %d frames\n", path, frames);
    TheCity().host.reset();
    return 0;
}

}  // namespace

BENCHMARK(BM_CityFrameBatched)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(bench::kRepetitions);
BENCHMARK(BM_RawGlInstanced)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(bench::kRepetitions);
BENCHMARK(BM_CityFrameOneCallPerBox)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3)
    ->Repetitions(bench::kRepetitions);

int main(int argc, char** argv) {
    // Handled before the benchmark library sees the arguments. atoi gives 0 for text that is not a
    // number, and then no frames are measured.
    if (argc == 4 && std::strcmp(argv[1], "--profile") == 0) return Profile(argv[2], std::atoi(argv[3]));
    bench::InitializeInterleaved(&argc, argv);
    bench::MedianReporter r;
    benchmark::RunSpecifiedBenchmarks(&r);
    benchmark::Shutdown();
    const char* engine = "BM_CityFrameBatched";
    const char* raw = "BM_RawGlInstanced";
    const char* perBox = "BM_CityFrameOneCallPerBox";
    // A path with no positive time, for instance one that was filtered out or skipped, drops its
    // line, so no ratio is formed from it.
    if (r.Real(engine) > 0 && r.Real(raw) > 0)
        std::printf(
            "render against raw GL instanced: frame time %.3f ms vs %.3f ms, ratio %.2f; CPU time %.3f ms vs "
            "%.3f ms, ratio %.2f (targets <= 1.00); draw calls %g vs %g, boxes drawn %g vs %g\n",
            r.Real(engine), r.Real(raw), bench::Ratio(r.Real(engine), r.Real(raw)), r.Cpu(engine), r.Cpu(raw),
            bench::Ratio(r.Cpu(engine), r.Cpu(raw)), r.Counter(engine, "draw_calls"),
            r.Counter(raw, "draw_calls"), r.Counter(engine, "boxes_drawn"), r.Counter(raw, "boxes_drawn"));
    // Frame rate is the inverse of frame time, so the per-box time goes on top: 12 ms against 4 ms
    // reads as 3.00x.
    if (r.Real(engine) > 0 && r.Real(perBox) > 0)
        std::printf(
            "batched against one call per box: %.1fx fewer draw calls (%g vs %g), %.2fx the frame rate\n",
            bench::Ratio(r.Counter(perBox, "draw_calls"), r.Counter(engine, "draw_calls")),
            r.Counter(engine, "draw_calls"), r.Counter(perBox, "draw_calls"),
            bench::Ratio(r.Real(perBox), r.Real(engine)));
    // Both paths must show the same picture, or the comparison means nothing.
    if (City& c = TheCity(); c.render->ok()) {
        std::vector<uint8_t> px[2];
        int w = 0, h = 0;
        for (int k = 0; k < 2; ++k) {
            // The first picture is taken with instancing on and the second with it off. The scene
            // does not move between them, so the same view is compared.
            c.render->SetInstancing(k == 0);
            c.host->Step();
            c.render->ReadPixels(px[k], w, h);
        }
        size_t differ = 0;
        // Steps through four bytes per pixel and compares the first three, leaving out the fourth.
        // A pixel counts once however many channels differ, and the size check keeps the index
        // valid for both buffers.
        for (size_t i = 0; i + 3 < px[0].size() && px[0].size() == px[1].size(); i += 4)
            differ += px[0][i] != px[1][i] || px[0][i + 1] != px[1][i + 1] || px[0][i + 2] != px[1][i + 2];
        std::printf("pixels that differ between the two paths: %zu of %d\n", differ, w * h);
    }
    // Comes after the last use of the city, and releases the host here instead of during static
    // destruction after main.
    TheCity().host.reset();
    return 0;
}
