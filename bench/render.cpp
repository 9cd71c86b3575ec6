// A city frame offscreen at 1280x720 on whatever GL the machine has (Mesa's software
// rasteriser in CI): 5,000 static boxes in 10 materials, drawn by the renderer's own path
// (frustum and occlusion culling, depth bands, instancing), against the same frame (same
// shader, view and frustum test) drawn with one draw call and one model-matrix uniform per box
// in scene order. The summary prints both ratios.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/app/Host.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "framework/Game.h"

using namespace engine;

namespace {

constexpr int kBoxes = 5000;
constexpr int kMaterials = 10;

struct City {
    std::unique_ptr<Host> host;
    RenderModule* render = nullptr;
};

City& TheCity() {
    static City city = [] {
        City c;
        Log::SetQuiet(true);
        RegisterGame();
        HostConfig cfg;
        cfg.renderBackend = static_cast<int>(RenderBackendKind::Offscreen);
        cfg.width = 1280;
        cfg.height = 720;
        cfg.runStartupHooks = false;
        c.host = std::make_unique<Host>(cfg);
        c.render = c.host->GetModule<RenderModule>();
        c.host->StartWithScene(Json::parse(R"({"objects": []})"), "Bench");
        std::shared_ptr<Material> mats[kMaterials];
        for (int i = 0; i < kMaterials; ++i)
            mats[i] = Material::OfColor({0.3f + 0.07f * i, 0.5f, 0.9f - 0.06f * i, 1});
        auto cube = Mesh::Find("Cube");
        // 100 x 50 blocks on a 4 m grid, heights varying, all in front of the camera.
        for (int i = 0; i < kBoxes; ++i) {
            SceneObject* o = SceneObject::Create("Box");
            int gx = i % 100, gz = i / 100;
            float h = 2.0f + static_cast<float>((i * 7919) % 13);
            o->transform()->SetLocalPosition({gx * 4.0f - 200, h * 0.5f, gz * 4.0f + 10});
            o->transform()->SetLocalScale({3, h, 3});
            o->AddComponent<MeshFilter>()->SetSharedMesh(cube);
            o->AddComponent<MeshRenderer>()->SetSharedMaterial(mats[i % kMaterials]);
        }
        SceneObject* cam = SceneObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetLocalPosition({0, 40, -40});
        cam->transform()->SetEulerAngles({30, 0, 0});
        cam->AddComponent<Camera>()->farClipPlane = 600;
        SceneObject* sun = SceneObject::Create("Sun");
        sun->transform()->SetEulerAngles({50, -30, 0});
        sun->AddComponent<Light>();
        return c;
    }();
    return city;
}

double g_fps[2] = {0, 0};
double g_calls[2] = {0, 0};

void Frame(benchmark::State& state, bool instancing) {
    City& c = TheCity();
    if (!c.render->ok()) {
        state.SkipWithError(("no offscreen GL: " + c.render->failure()).c_str());
        return;
    }
    c.render->SetInstancing(instancing);
    c.host->Step();  // uploads and warms up outside the timing
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) c.host->Step();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    int calls = c.render->stats().drawCalls;
    state.counters["draw_calls"] = calls;
    state.counters["boxes_drawn"] = c.render->stats().instances;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    int k = instancing ? 0 : 1;
    g_calls[k] = calls;
    g_fps[k] = static_cast<double>(state.iterations()) / std::max(seconds, 1e-9);
}

void BM_CityFrameBatched(benchmark::State& state) { Frame(state, true); }
void BM_CityFrameOneCallPerBox(benchmark::State& state) { Frame(state, false); }

}  // namespace

BENCHMARK(BM_CityFrameBatched)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_CityFrameOneCallPerBox)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_fps[0] > 0 && g_fps[1] > 0 && g_calls[0] > 0)
        std::printf("batched against one call per box: %.1fx fewer draw calls (%g vs %g), %.2fx the frame rate (%.1f vs %.1f fps)\n",
                    g_calls[1] / g_calls[0], g_calls[0], g_calls[1], g_fps[0] / g_fps[1], g_fps[0], g_fps[1]);
    // Both paths must show the same picture, or the comparison means nothing.
    if (City& c = TheCity(); c.render->ok()) {
        std::vector<uint8_t> px[2];
        int w = 0, h = 0;
        for (int k = 0; k < 2; ++k) {
            c.render->SetInstancing(k == 0);
            c.host->Step();
            c.render->ReadPixels(px[k], w, h);
        }
        size_t differ = 0;
        for (size_t i = 0; i + 3 < px[0].size() && px[0].size() == px[1].size(); i += 4)
            differ += px[0][i] != px[1][i] || px[0][i + 1] != px[1][i + 1] || px[0][i + 2] != px[1][i + 2];
        std::printf("pixels that differ between the two paths: %zu of %d\n", differ, w * h);
    }
    TheCity().host.reset();
    return 0;
}
