// Residents: walkers on way-point loops over the city's navigation mesh (each with its brain,
// locomotion controller, body and navigation agent, as the city's walkers are built) against the
// same number of bare navigation agents walking the same loops, each in a Host of its own in the
// same run. One iteration is one whole frame of that Host (brains, agents, bodies and physics).
// Runs 100, 300 and 1,000 of each; prints the ratio at 300 and the cost per resident at each
// size (linear means a flat cost per resident).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Medians.h"
#include "engine/app/Host.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Json.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "framework/Game.h"

namespace {

using engine::Json;
using engine::Vector3;

constexpr float kDt = 1.0f / 60;
constexpr int kLoop = 4;  // way points per loop

// The City's ground, blocks and navigation, with the update manager the brains run in.
Json CityGround() {
    std::ifstream in(engine::Host::DefaultAssetsDir() / "scenes" / "City.json");
    const Json city = Json::parse(in);
    Json scene = {{"objects", Json::array()}};
    for (const Json& o : city["objects"]) {
        const std::string name = o.value("name", "");
        if (name == "Ground Collider" || name == "City Blocks (placeholder)" || name == "Navigation")
            scene["objects"].push_back(o);
    }
    scene["objects"].push_back({{"name", "UpdateManager"}, {"components", {{{"type", "UpdateManager"}}}}});
    return scene;
}

std::vector<Vector3> Loop(int i) {
    engine::Random::InitState(100 + i);
    std::vector<Vector3> out;
    while (static_cast<int>(out.size()) < kLoop + 1) {
        engine::NavMeshHit hit;
        const Vector3 p{engine::Random::Range(-50.0f, 50.0f), 0, engine::Random::Range(-35.0f, 80.0f)};
        if (engine::NavMesh::SamplePosition(p, hit, 1.5f)) out.push_back(hit.position);
    }
    return out;
}

std::unique_ptr<engine::Host> Boot(const Json* scene = nullptr) {
    engine::Log::SetQuiet(true);
    RegisterGame();
    engine::HostConfig c;
    c.runStartupHooks = false;
    c.mute = true;
    c.dataDir = "/tmp/antler-bench";
    auto host = std::make_unique<engine::Host>(c);
    host->StartWithScene(scene ? *scene : CityGround(), "City");
    host->Step(kDt);
    return host;
}

// A resident walker on its own loop of way points, as the city's walker template builds it.
Json Walker(int i, const std::vector<Vector3>& loop) {
    const std::string root = "/Loop " + std::to_string(i);
    Json points = Json::array();
    for (int k = 0; k < kLoop; ++k) {
        const Vector3 p = loop[static_cast<size_t>(k + 1)];
        points.push_back(
            {{"name", "P" + std::to_string(k)},
             {"transform", {{"position", {p.x, p.y, p.z}}}},
             {"components",
              {{{"type", "AnimalWayPoint"},
                {"fields", {{"nextTarget", root + "/Points/P" + std::to_string((k + 1) % kLoop)}}}}}}});
    }
    const Vector3 s = loop[0];
    return {{"name", "Loop " + std::to_string(i)},
            {"children",
             {{{"name", "Resident"},
               {"template", "Prefabs/Residents/Rabbit Walker"},
               {"transform", {{"position", {s.x, s.y + 0.02f, s.z}}}},
               {"modify",
                {{{"path", "."},
                  {"type", "NPCAIControl"},
                  {"fields", {{"defaultTarget", root + "/Points/P0"}}}}}}},
              {{"name", "Points"}, {"children", points}}}}};
}

void BM_Residents(benchmark::State& state, int n) {
    std::vector<std::vector<Vector3>> loops;
    {
        auto ground = Boot();  // the loops are sampled on the city's mesh
        for (int i = 0; i < n; ++i) loops.push_back(Loop(i));
    }
    Json scene = CityGround();
    for (int i = 0; i < n; ++i) scene["objects"].push_back(Walker(i, loops[static_cast<size_t>(i)]));
    auto host = Boot(&scene);
    for (int i = 0; i < 30; ++i) host->Step(kDt);  // settle onto the ground and set off
    for (auto _ : state) host->Step(kDt);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_BareAgents(benchmark::State& state, int n) {
    auto host = Boot();
    std::vector<std::vector<Vector3>> loops;
    std::vector<engine::NavMeshAgent*> agents;
    std::vector<int> next(static_cast<size_t>(n), 1);
    for (int i = 0; i < n; ++i) {
        loops.push_back(Loop(i));
        engine::SceneObject* o = engine::SceneObject::Create("Agent");
        o->transform()->SetPosition(loops.back()[0]);
        auto* a = o->AddComponent<engine::NavMeshAgent>();
        a->SetDestination(loops.back()[1]);
        agents.push_back(a);
    }
    for (int i = 0; i < 30; ++i) host->Step(kDt);
    for (auto _ : state) {
        host->Step(kDt);
        for (int i = 0; i < n; ++i)
            if (agents[static_cast<size_t>(i)]->remainingDistance() < 0.6f) {
                int& k = next[static_cast<size_t>(i)];
                k = k % kLoop + 1;
                agents[static_cast<size_t>(i)]->SetDestination(
                    loops[static_cast<size_t>(i)][static_cast<size_t>(k)]);
            }
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Medians by benchmark name (the part of the run's name before the first '/').
class Medians : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                const std::string name = r.run_name.str();
                real_[name.substr(0, name.find('/'))] = r.GetAdjustedRealTime();
            }
        ConsoleReporter::ReportRuns(runs);
    }
    double Real(const std::string& name) const {
        auto it = real_.find(name);
        return it == real_.end() ? 0 : it->second;
    }

private:
    std::map<std::string, double> real_;
};

}  // namespace

int main(int argc, char** argv) {
    for (int n : {100, 300, 1000}) {
        const std::string size = std::to_string(n);
        for (auto* b : {benchmark::RegisterBenchmark(("BM_Residents_" + size).c_str(), BM_Residents, n),
                        benchmark::RegisterBenchmark(("BM_BareAgents_" + size).c_str(), BM_BareAgents, n)})
            b->Unit(benchmark::kMicrosecond)->Repetitions(bench::kRepetitions)->ReportAggregatesOnly(true);
    }
    bench::InitializeInterleaved(&argc, argv);
    Medians r;
    benchmark::RunSpecifiedBenchmarks(&r);
    benchmark::Shutdown();
    for (int n : {100, 300, 1000}) {
        const double ours = r.Real("BM_Residents_" + std::to_string(n)),
                     bare = r.Real("BM_BareAgents_" + std::to_string(n));
        std::printf(
            "residents %d: %.1f us a frame (%.2f us each), bare agents %.1f us (%.2f us each), ratio %.2f\n",
            n, ours, ours / n, bare, bare / n, bench::Ratio(ours, bare));
    }
    std::printf("(target at 300: ratio <= 1.50; linear: the cost each stays flat from 100 to 1000)\n");
    return 0;
}
