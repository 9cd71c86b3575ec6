// The real City scene, frame by frame: a steady frame drawn offscreen at 1280x720 and the same
// frame with no renderer, for the scene as shipped and with its buildings tiled ten times;
// the first frame after the load (drawn) against a steady drawn frame; and the allocations a
// steady frame makes, counted by the replaced global operator new below.
//
// Summary lines (from the medians of the repetitions):
//   allocations per steady frame, drawn and not (target 0),
//   the 10x city's frame without drawing against the 1x one (target <= 1.5),
//   the first drawn frame against a steady drawn one (target <= 2).
//
// For instruction counts on a noisy machine, run one variant's steady frames under callgrind,
// counting only inside MeasuredFrames:
//   valgrind --tool=callgrind --toggle-collect='*MeasuredFrames*' build/bench/bench/city_frame --profile
//   nodraw 20
// (variants: nodraw, drawn, nodraw10, drawn10); divide the instructions by the frame count.
// `--profile first 1` counts the first drawn frame after the load instead.
// `--trace-allocations VARIANT FRAMES` prints a call stack for each allocation of those frames.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <execinfo.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <string>

#include "Medians.h"
#include "engine/app/Host.h"
#include "engine/core/Log.h"
#include "engine/render/RenderModule.h"
#include "framework/Game.h"

namespace {
std::atomic<long> g_allocations{0};
bool g_trace = false;

void Trace() {
    if (!g_trace) return;
    g_trace = false;  // backtrace may allocate itself
    void* frames[24];
    int n = backtrace(frames, 24);
    std::fputs("-- allocation\n", stderr);
    backtrace_symbols_fd(frames, n, 2);
    g_trace = true;
}
}  // namespace

void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    Trace();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    Trace();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using engine::Host;
using engine::HostConfig;
using engine::Json;

constexpr int kWarmupFrames = 120;  // the deer lands and settles, the HUD's first tweens end
constexpr int kFramesPerRepetition = 30;

struct Variant {
    const char* name;
    bool drawn;
    int tiles;  // copies of the city's blocks
};
constexpr Variant kVariants[] = {
    {"nodraw", false, 1}, {"drawn", true, 1}, {"nodraw10", false, 10}, {"drawn10", true, 10}};

// The City scene file with the children of its block group copied `tiles` times, each copy
// shifted a whole city's width along x so the copies stand side by side.
Json CityScene(int tiles) {
    std::ifstream in(Host::DefaultAssetsDir() / "scenes" / "City.json");
    Json scene = Json::parse(in);
    if (tiles <= 1) return scene;
    for (Json& o : scene["objects"]) {
        if (o.value("name", "") != "City Blocks (placeholder)") continue;
        Json copies = Json::array();
        for (int t = 0; t < tiles; ++t)
            for (Json c : o["children"]) {
                if (t > 0) {
                    Json& pos = c["transform"]["position"];
                    if (pos.is_array() && !pos.empty())
                        pos[0] = pos[0].get<float>() + 120.0f * static_cast<float>(t);
                    c["name"] = c.value("name", "Building") + " tile " + std::to_string(t);
                }
                copies.push_back(std::move(c));
            }
        o["children"] = std::move(copies);
    }
    return scene;
}

std::unique_ptr<Host> MakeCity(const Variant& v) {
    engine::Log::SetQuiet(true);
    HostConfig cfg;
    cfg.mute = true;
    cfg.dataDir = "/tmp/antler-bench";
    cfg.renderBackend =
        static_cast<int>(v.drawn ? engine::RenderBackendKind::Offscreen : engine::RenderBackendKind::None);
    auto host = std::make_unique<Host>(cfg);
    host->StartWithScene(CityScene(v.tiles), "City");
    return host;
}

// One variant's city, kept while its benchmark repeats.
struct Current {
    const Variant* variant = nullptr;
    std::unique_ptr<Host> host;
};
Current& City(const Variant& v) {
    static Current c;
    if (c.variant != &v) {
        c.host.reset();
        c.host = MakeCity(v);
        for (int i = 0; i < kWarmupFrames; ++i) c.host->Step();
        c.variant = &v;
    }
    return c;
}

[[gnu::noinline]] void MeasuredFrames(Host& host, int frames) {
    for (int i = 0; i < frames; ++i) host.Step();
}

void SteadyFrame(benchmark::State& state, const Variant& v) {
    Host& host = *City(v).host;
    if (v.drawn && !host.GetModule<engine::RenderModule>()->ok()) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    long allocations = 0;
    for (auto _ : state) {
        long before = g_allocations.load();
        auto t0 = std::chrono::steady_clock::now();
        host.Step();
        auto t1 = std::chrono::steady_clock::now();
        allocations += g_allocations.load() - before;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

// The first frame after the load, drawn: a new city for each iteration, only its first Step timed.
void FirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto host = MakeCity(kVariants[1]);
        auto t0 = std::chrono::steady_clock::now();
        host->Step();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}

void Register() {
    for (const Variant& v : kVariants)
        benchmark::RegisterBenchmark((std::string("SteadyFrame_") + v.name).c_str(),
                                     [&v](benchmark::State& s) { SteadyFrame(s, v); })
            ->Iterations(kFramesPerRepetition)
            ->Repetitions(bench::kRepetitions)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FirstFrame_drawn", FirstFrame)
        ->Iterations(1)
        ->Repetitions(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

int Profile(const char* name, int frames, bool trace) {
    if (std::strcmp(name, "first") == 0) {
        auto host = MakeCity(kVariants[1]);
        long before = g_allocations.load();
        g_trace = trace;
        MeasuredFrames(*host, 1);
        g_trace = false;
        std::printf("first: %ld allocations\n", g_allocations.load() - before);
        return 0;
    }
    for (const Variant& v : kVariants)
        if (std::strcmp(v.name, name) == 0) {
            Host& host = *City(v).host;
            long before = g_allocations.load();
            g_trace = trace;
            MeasuredFrames(host, frames);
            g_trace = false;
            std::printf("%s: %d frames, %.1f allocations per frame\n", name, frames,
                        static_cast<double>(g_allocations.load() - before) / frames);
            City(v).host.reset();
            return 0;
        }
    std::fprintf(stderr, "unknown variant %s\n", name);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    RegisterGame();
    if (argc == 4 && std::strcmp(argv[1], "--profile") == 0)
        return Profile(argv[2], std::atoi(argv[3]), false);
    if (argc == 4 && std::strcmp(argv[1], "--trace-allocations") == 0)
        return Profile(argv[2], std::atoi(argv[3]), true);
    benchmark::Initialize(&argc, argv);
    Register();
    bench::MedianReporter r;
    benchmark::RunSpecifiedBenchmarks(&r);
    benchmark::Shutdown();
    City(kVariants[0]).host.reset();
    auto real = [&](const char* n) { return r.Real(std::string("SteadyFrame_") + n); };
    std::printf(
        "city frame: %.3f ms drawn, %.3f ms not drawn; 10x buildings: %.3f ms drawn, %.3f ms not drawn\n",
        real("drawn"), real("nodraw"), real("drawn10"), real("nodraw10"));
    std::printf(
        "city allocations per steady frame: %.1f drawn, %.1f not drawn, 10x: %.1f drawn, %.1f not drawn "
        "(target 0)\n",
        r.Counter("SteadyFrame_drawn", "allocs_per_frame"),
        r.Counter("SteadyFrame_nodraw", "allocs_per_frame"),
        r.Counter("SteadyFrame_drawn10", "allocs_per_frame"),
        r.Counter("SteadyFrame_nodraw10", "allocs_per_frame"));
    std::printf("city 10x buildings against 1x, not drawn: ratio %.2f (target <= 1.50)\n",
                bench::Ratio(real("nodraw10"), real("nodraw")));
    std::printf(
        "city first frame against a steady frame, drawn: %.3f ms vs %.3f ms, ratio %.2f (target <= 2.00)\n",
        r.Real("FirstFrame_drawn"), real("drawn"), bench::Ratio(r.Real("FirstFrame_drawn"), real("drawn")));
    return 0;
}
