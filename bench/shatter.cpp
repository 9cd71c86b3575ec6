// Fifty props broken in one frame: each takes a killing hit, explodes its shatter into pieces
// with their own bodies, and the frame is stepped. Reports that frame's cost and, after five
// seconds more of play, how many pieces are left: the per-host cap bounds the pieces made in
// the frame, and their lifetime clears them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "Medians.h"
#include "engine/app/Host.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/kits/shatter/Shatter.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "framework/Game.h"
#include "world/ObjectHasHealthBar.h"

namespace {

using engine::Vector3;

constexpr int kProps = 50;

// One host with a flat ground under it. The ground box is centred at y = -0.5 and is 1 high, so
// its top face lies at y = 0.
struct Fixture {
    std::unique_ptr<engine::Host> host;
    Fixture() {
        engine::Log::SetQuiet(true);
        RegisterGame();
        engine::HostConfig c;
        c.runStartupHooks = false;
        c.dataDir = "/tmp/antler-bench";
        host = std::make_unique<engine::Host>(c);
        host->StartWithScene(engine::Json::parse(R"({"objects": [
            {"name": "Ground", "transform": {"position": [0, -0.5, 0]},
             "components": [{"type": "BoxCollider", "fields": {"size": [200, 1, 200]}}]}]})"));
    }
    // Adds a fresh batch of props to the running scene and returns plain pointers to their
    // components, which the caller does not own.
    std::vector<ObjectHasHealthBar*> Props() {
        std::vector<ObjectHasHealthBar*> out;
        for (int i = 0; i < kProps; ++i) {
            auto* o = engine::SceneObject::Create("Prop");
            // Rows of ten, 3 apart: i = 27 lands at x = 21, z = 6.
            o->transform()->SetPosition(
                {static_cast<float>(i % 10) * 3, 0.5f, static_cast<float>(i / 10) * 3});
            o->AddComponent<engine::MeshFilter>()->SetSharedMesh(
                engine::Mesh::Primitive(engine::PrimitiveType::Cube));
            o->AddComponent<engine::MeshRenderer>();
            o->AddComponent<engine::BoxCollider>();
            out.push_back(o->AddComponent<ObjectHasHealthBar>());
        }
        // The props get their first frame here, while the caller has timing paused, so the cost of
        // starting them stays out of the measured frame.
        host->Step();
        return out;
    }
};

// Built on the first call, when the benchmark body first runs, then shared by every iteration and
// repetition, so whatever one iteration leaves in the world is still there for the next.
Fixture& F() {
    static Fixture f;
    return f;
}

// Both counts are overwritten on each pass, so the counters report the last iteration of a
// repetition.
void BM_FiftyPropsShatterInOneFrame(benchmark::State& state) {
    Fixture& f = F();
    int made = 0, afterFive = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<ObjectHasHealthBar*> props = f.Props();
        state.ResumeTiming();
        // The timed part is the hits and the one step after them. The pointers are not used again
        // once that step has run.
        for (ObjectHasHealthBar* p : props) p->GetDamage(1000);
        f.host->Step();
        state.PauseTiming();
        made = engine::Shatterer::Instance().LivePieceCount();
        // 300 untimed frames stand for five seconds at 60 a second, and also give the pieces time
        // to expire before the next batch.
        for (int i = 0; i < 300; ++i) f.host->Step();
        afterFive = engine::Shatterer::Instance().LivePieceCount();
        // The loop expects the timer to be running when an iteration ends.
        state.ResumeTiming();
    }
    state.counters["pieces_after_frame"] = made;
    state.counters["pieces_after_5s"] = afterFive;
    state.counters["piece_cap"] = engine::Shatterer::kDefaultPieceCap;
}
// The count is fixed because the library would otherwise choose it from the timed part alone, and
// each iteration steps 302 frames to time one.
BENCHMARK(BM_FiftyPropsShatterInOneFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(bench::kRepetitions)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The lookup goes by benchmark name, so both strings must match the registered function's
    // name.
    const double ms = reporter.Real("BM_FiftyPropsShatterInOneFrame");  // in its unit, ms
    const char* name = "BM_FiftyPropsShatterInOneFrame";
    std::printf(
        "shatter: %d props in one frame %.2f ms (median); %.0f pieces after it, %.0f after 5 s (cap %d)\n",
        kProps, ms, reporter.Counter(name, "pieces_after_frame"), reporter.Counter(name, "pieces_after_5s"),
        engine::Shatterer::kDefaultPieceCap);
    benchmark::Shutdown();
    return 0;
}
