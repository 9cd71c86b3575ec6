// The update loop's per-frame walk over 10,000 components in buckets 0-3, against a plain loop
// over a vector of pointers to the same components making one virtual call each. Prints ns per component for both,
// their ratio from the medians of the repetitions (target: at most 1.5) and the allocations made per walked frame (target: 0).
// Counting allocations replaces the global operator new and delete in this program; GCC's
// new/delete pairing check cannot see through that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Medians.h"
#include "engine/app/Host.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/ComponentRegistry.h"
#include "framework/Game.h"
#include "framework/UpdateFromEx.h"
#include "framework/UpdateManager.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kComponents = 10000;
long g_sink = 0;

struct Counter : UpdateFromEx {
    long hits = 0;
    void UpdateMe() override { ++hits; }
};

struct LoopFixture {
    std::unique_ptr<engine::Host> host;
    UpdateManager* manager = nullptr;
    LoopFixture() {
        engine::Log::SetQuiet(true);
        RegisterGame();
        engine::ComponentRegistry::Register<Counter>("Counter");
        engine::HostConfig c;
        c.runStartupHooks = false;
        c.dataDir = "/tmp/antler-bench";
        host = std::make_unique<engine::Host>(c);
        host->StartWithScene(engine::Json::parse(R"({"objects": [{"name": "Loop", "components": [{"type": "UpdateManager"}]}]})"));
        for (int i = 0; i < kComponents; ++i) {
            auto* o = engine::SceneObject::Create("C");
            o->SetActive(false);
            auto* counter = o->AddComponent<Counter>();
            counter->UpdateOrder(i % 4);
            o->SetActive(true);
        }
        host->Step();  // files them
        manager = UpdateManager::Instance();
    }
};

LoopFixture& Fixture() {
    static LoopFixture f;
    return f;
}

long g_allocsPerFrame = -1;

void BM_UpdateManagerWalk(benchmark::State& state) {
    UpdateManager* m = Fixture().manager;
    m->Update();  // warm
    long before = g_allocations.load();
    long frames = 0;
    for (auto _ : state) {
        m->Update();
        ++frames;
    }
    g_allocsPerFrame = frames ? (g_allocations.load() - before) / frames : 0;
    state.SetItemsProcessed(state.iterations() * kComponents);
}

// The baseline walks the very same components, in the same order, through a plain vector of
// pointers, so the difference is the loop's own cost and not where the objects sit in memory.
void BM_PlainVirtualLoop(benchmark::State& state) {
    std::vector<IUpdatable*> items;
    for (const auto& bucket : Fixture().manager->Buckets())
        for (IUpdatable* u : bucket)
            if (u) items.push_back(u);
    for (auto _ : state) {
        for (IUpdatable* p : items) p->UpdateMe();
        benchmark::ClobberMemory();
    }
    g_sink += static_cast<long>(items.size());
    state.SetItemsProcessed(state.iterations() * kComponents);
}

BENCHMARK(BM_UpdateManagerWalk)->MinTime(0.2)->Repetitions(bench::kRepetitions);
BENCHMARK(BM_PlainVirtualLoop)->MinTime(0.2)->Repetitions(bench::kRepetitions);

}  // namespace

int main(int argc, char** argv) {
    bench::InitializeInterleaved(&argc, argv);
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Medians of the time per walked frame (ns), per component.
    double walk = reporter.Real("BM_UpdateManagerWalk") / kComponents;
    double plain = reporter.Real("BM_PlainVirtualLoop") / kComponents;
    if (walk > 0 && plain > 0) {
        std::printf("update loop: %.3f ns per component, plain virtual loop: %.3f ns, ratio %.2f (target <= 1.5)\n",
                    walk, plain, walk / plain);
    }
    std::printf("allocations per walked frame: %ld (target 0)\n", g_allocsPerFrame);
    Fixture().host.reset();
    benchmark::Shutdown();
    return 0;
}
