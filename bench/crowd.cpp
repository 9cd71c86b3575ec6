// Crowd: 500 agents crossing the city's navigation mesh (built from the City scene's ground and
// blocks), the per-update cost of our navigation step (the crowd, then every agent written back
// to its transform) against a bare DetourCrowd over the same mesh with the same agents, start
// points and destinations, in the same run. An agent that arrives is sent to the next point of
// its list, in both. Prints the ratio of the medians.
#include <benchmark/benchmark.h>

#include <DetourCrowd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CityGround.h"
#include "Medians.h"
#include "engine/app/Host.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Json.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/detail/NavState.h"
#include "framework/Game.h"

namespace {

using engine::Json;
using engine::Vector3;

// Builds one city and one set of random routes on first use, then times two crowds walking them:
// agents made as scene objects and stepped through the engine, and agents added to a dtCrowd
// created over the mesh the engine built. City() has to run before the nav state is read, since it
// starts the scene that the mesh comes from. The benchmarks only read the shared routes and keep
// their own progress along them, and main divides one median by the other.
constexpr int kAgents = 500;
constexpr int kPoints = 8;  // destinations per agent, visited in turn
constexpr float kDt = 1.0f / 60;

struct World {
    std::unique_ptr<engine::Host> host;
    std::vector<std::vector<Vector3>> points;  // per agent: start, then its destinations
};

// The host doubles as the "already built" flag, so later calls return the same world and both
// benchmarks walk the same routes.
World& City() {
    static World w;
    if (w.host) return w;
    engine::Log::SetQuiet(true);
    RegisterGame();
    engine::HostConfig c;
    c.runStartupHooks = false;
    c.mute = true;
    c.dataDir = "/tmp/antler-bench";
    w.host = std::make_unique<engine::Host>(c);
    w.host->StartWithScene(CityGround(), "City");
    w.host->Step(kDt);  // the surface builds its mesh when it starts
    engine::Random::InitState(7);
    for (int i = 0; i < kAgents; ++i) {
        std::vector<Vector3> list;
        // Collects kPoints + 1 = 9 points, index 0 for the start and 1 to 8 for the destinations.
        // A random point with no mesh within 1.5 units is dropped and another drawn, so the stored
        // points all lie on the mesh.
        while (static_cast<int>(list.size()) < kPoints + 1) {
            engine::NavMeshHit hit;
            const Vector3 p{engine::Random::Range(-55.0f, 55.0f), 0, engine::Random::Range(-38.0f, 86.0f)};
            if (engine::NavMesh::SamplePosition(p, hit, 1.5f)) list.push_back(hit.position);
        }
        w.points.push_back(std::move(list));
    }
    return w;
}

void BM_Ours(benchmark::State& state) {
    World& w = City();
    std::vector<engine::NavMeshAgent*> agents;
    std::vector<engine::SceneObject*> objects;
    std::vector<int> next(kAgents, 1);
    for (int i = 0; i < kAgents; ++i) {
        engine::SceneObject* o = engine::SceneObject::Create("Agent");
        o->transform()->SetPosition(w.points[i][0]);
        auto* a = o->AddComponent<engine::NavMeshAgent>();
        a->SetDestination(w.points[i][1]);
        agents.push_back(a);
        objects.push_back(o);
    }
    for (auto _ : state) {
        engine::NavMesh::Step(kDt);
        for (int i = 0; i < kAgents; ++i)
            if (agents[i]->remainingDistance() < 0.5f) {
                // Walks indices 1 to 8 in a ring: 1 gives 2, 7 gives 8, and 8 gives 8 % 8 + 1 = 1.
                // Index 0, the start, is not visited again.
                next[i] = next[i] % kPoints + 1;
                agents[i]->SetDestination(w.points[i][next[i]]);
            }
    }
    state.SetItemsProcessed(state.iterations() * kAgents);
    // The world outlives this function, which the library may call several times, so agents left
    // behind would add to the load of later runs.
    for (engine::SceneObject* o : objects) engine::DestroyImmediate(o);
}
BENCHMARK(BM_Ours)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(bench::kRepetitions)
    ->ReportAggregatesOnly(true);

void BM_Bare(benchmark::State& state) {
    World& w = City();
    engine::detail::NavState& nav = engine::detail::Nav();
    dtCrowd* crowd = dtAllocCrowd();
    // The mesh stays owned by the nav state; the crowd borrows it. There is room for 508 agents,
    // so adding 500 does not fill it.
    crowd->init(kAgents + 8, 2.0f, nav.mesh.get());
    dtQueryFilter filter;
    const float* ext = crowd->getQueryHalfExtents();
    auto request = [&](int idx, Vector3 p) {
        const float at[3] = {p.x, p.y, p.z};
        dtPolyRef ref = 0;
        float nearest[3];
        nav.query->findNearestPoly(at, ext, &filter, &ref, nearest);
        // A zero ref means no polygon lay within the search box. The request is then skipped,
        // because nearest holds no usable point.
        if (ref) crowd->requestMoveTarget(idx, ref, nearest);
    };
    std::vector<int> ids, next(kAgents, 1);
    std::vector<float> positions(kAgents * 3);
    for (int i = 0; i < kAgents; ++i) {
        dtCrowdAgentParams p{};
        p.radius = 0.5f;
        p.height = 2;
        p.maxAcceleration = 8;
        p.maxSpeed = 3.5f;
        // With a radius of 0.5 this gives 6 units for neighbours and, on the next line, 15 for
        // path optimisation.
        p.collisionQueryRange = p.radius * 12;
        p.pathOptimizationRange = p.radius * 30;
        p.separationWeight = 2;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        p.obstacleAvoidanceType = 3;
        const Vector3 s = w.points[i][0];
        const float at[3] = {s.x, s.y, s.z};
        ids.push_back(crowd->addAgent(at, &p));
        request(ids.back(), w.points[i][1]);
    }
    for (auto _ : state) {
        crowd->update(kDt, nullptr);
        for (int i = 0; i < kAgents; ++i) {
            const dtCrowdAgent* ag = crowd->getAgent(ids[i]);
            positions[i * 3] = ag->npos[0];
            positions[i * 3 + 1] = ag->npos[1];
            positions[i * 3 + 2] = ag->npos[2];
            const Vector3 goal = w.points[i][next[i]];
            const float dx = goal.x - ag->npos[0], dz = goal.z - ag->npos[2];
            // Compares squared distance on the ground plane, so 0.25 stands for the same 0.5 units
            // as in BM_Ours, without a square root.
            if (dx * dx + dz * dz < 0.25f) {
                next[i] = next[i] % kPoints + 1;
                request(ids[i], w.points[i][next[i]]);
            }
        }
        // Nothing reads positions afterwards, so without this the compiler could drop the copying
        // that stands in for the transform write-back.
        benchmark::DoNotOptimize(positions.data());
    }
    state.SetItemsProcessed(state.iterations() * kAgents);
    dtFreeCrowd(crowd);
}
BENCHMARK(BM_Bare)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(bench::kRepetitions)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    bench::InitializeInterleaved(&argc, argv);
    bench::MedianReporter r;
    benchmark::RunSpecifiedBenchmarks(&r);
    benchmark::Shutdown();
    const double ours = r.Real("BM_Ours"), bare = r.Real("BM_Bare");
    std::printf(
        "crowd %d agents: ours %.1f us (%.2f us per agent), bare Detour %.1f us per update, ratio %.2f "
        "(target <= 1.30)\n",
        kAgents, ours, ours / kAgents, bare, bench::Ratio(ours, bare));
    return 0;
}
